/*
 * Writes the PDF report of the settings the window holds. A small dialog asks whether the codes
 * are included, and the services ask for the file name. The report is built from the stored
 * settings and written in one atomic step. The menu entry runs writeReport through the window's
 * guarded call.
 */
#include "editor/report_command.h"

#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/services.h"
#include "editor/settings_baseline.h"
#include "report/report_pdf.h"
#include "report/settings_report.h"
#include "settings/file_save.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <span>

namespace zentaro {
namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The settings file's name with ".pdf" in place of its extension; nothing without a file.
QString proposedName(const QString& settingsFile) {
    // With no settings file loaded, the save dialog gets no proposed name.
    if (settingsFile.isEmpty())
        return {};
    const QFileInfo info(settingsFile);
    // For example, /a/b/unit.v2.cfg gives /a/b/unit.v2.pdf, because completeBaseName drops only
    // the last suffix.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}

// Asks for the options; false when the installer cancels.
bool askOptions(TGlownaF& window, report::ReportOptions& options) {
    const Edition& ed = window.edition();
    QDialog dialog(&window);
    dialog.setObjectName(QStringLiteral("RaportPdfDialog"));
    dialog.setWindowTitle(text(ed.report.dialogTitle));
    auto* layout = new QVBoxLayout(&dialog);
    auto* codes = new QCheckBox(text(ed.report.includeCodes), &dialog);
    codes->setObjectName(QStringLiteral("ChBReportCodes"));
    layout->addWidget(codes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(text(ed.texts.dialogOk));
    buttons->button(QDialogButtonBox::Cancel)->setText(text(ed.texts.dialogCancel));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The options are changed only after the dialog is accepted; a rejected or closed dialog
    // leaves them as they were.
    if (window.services().runModal(dialog) != QDialog::Accepted)
        return false;
    options.includeCodes = codes->isChecked();
    return true;
}

} // namespace

void writeReport(TGlownaF& window) {
    const Edition& ed = window.edition();
    report::ReportOptions options;
    if (!askOptions(window, options))
        return;
    QString path = window.services().saveFileName(&window, proposedName(window.OpenDialog1FileName),
                                                  {text(ed.report.fileType)});
    if (path.isEmpty())
        return;
    // A name without a suffix gets one: "report" becomes "report.pdf", and "report." becomes
    // "report.pdf" too. A name that is an existing folder is left as it is.
    if (QFileInfo(path).suffix().isEmpty() && !QFileInfo(path).isDir())
        path += path.endsWith(QLatin1Char('.')) ? QStringLiteral("pdf") : QStringLiteral(".pdf");

    // Without a settings file, the report's file name is not set here.
    if (!window.OpenDialog1FileName.isEmpty())
        options.fileName = QFileInfo(window.OpenDialog1FileName).fileName().toStdString();
    options.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
    const QByteArray pdf =
        report::reportPdf(report::buildReport(StoredSettings(window), ed, options));
    const auto bytes = std::span(reinterpret_cast<const unsigned char*>(pdf.constData()),
                                 static_cast<std::size_t>(pdf.size()));
    // writeFileAtomically returns a reason only when it fails. That reason and the path fill the
    // edition's saveFailed text.
    if (const auto reason =
            writeFileAtomically(std::filesystem::path(path.toStdU16String()), bytes))
        window.showError(text(ed.report.saveFailed).arg(path, QString::fromStdString(*reason)));
}

void addReportEntry(TGlownaF& window, QMenu& menu) {
    QAction* entry = menu.addAction(text(window.edition().report.menuEntry));
    entry->setObjectName(QStringLiteral("RaportPdf1"));
    // The connection's context is the window, so Qt drops it when the window goes, and the lambda
    // never runs with a dead reference.
    QObject::connect(entry, &QAction::triggered, &window,
                     [&window] { window.guarded([&] { writeReport(window); }); });
}

} // namespace zentaro
