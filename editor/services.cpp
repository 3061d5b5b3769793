/*
 * Carries out Services with the real Qt calls: message boxes, modal runs, file and folder dialogs,
 * the desktop shell, the settings store, the backups path and the serial port list. Each method
 * forwards straight to Qt or to the link port functions and hands back the answer in the type its
 * callers expect. The only state is the settings store, made on first use and then reused.
 */
#include "editor/services.h"

#include "link/port_tools.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace zentaro {

Services::Services() = default;

Services::~Services() = default;

void Services::warning(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::warning(parent, caption, text, QMessageBox::Ok);
}

bool Services::question(QWidget* parent, const QString& caption, const QString& text) {
    // No is the default button, so Enter gives false unless Yes has the focus; any answer but Yes,
    // Escape included, gives false.
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void Services::error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationName(), text, QMessageBox::Ok);
}

int Services::runModal(QDialog& dialog) {
    return dialog.exec();
}

namespace {

// Shared by the open and save commands; only the accept mode differs between them.
QString askFileName(QWidget* parent, QFileDialog::AcceptMode mode, const QString& proposed,
                    const QStringList& filters) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    // Opening a name that does not exist is left to fail with an error naming the file, and
    // saving replaces an existing file without asking.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    // With an empty name the dialog opens wherever Qt places it.
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string if nothing came back, which callers read the same way as a
    // cancel.
    return dialog.selectedFiles().value(0);
}

} // namespace

QString Services::saveFileName(QWidget* parent, const QString& proposed,
                               const QStringList& filters) {
    return askFileName(parent, QFileDialog::AcceptSave, proposed, filters);
}

QString Services::openFileName(QWidget* parent, const QString& proposed,
                               const QStringList& filters) {
    return askFileName(parent, QFileDialog::AcceptOpen, proposed, filters);
}

QString Services::folderName(QWidget* parent, const QString& proposed) {
    return QFileDialog::getExistingDirectory(parent, QString(), proposed);
}

void Services::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

Services::Answer Services::questionWithCancel(QWidget* parent, const QString& caption,
                                              const QString& text) {
    // Yes is the default button here; the default branch turns Cancel, and any other result, into
    // Answer::Cancel.
    switch (QMessageBox::question(parent, caption, text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

QSettings& Services::options() {
    // Each program keeps its own: nothing crosses between the three at run time.
    if (!options_)
        options_ = std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("Zentaro"),
                                               QCoreApplication::applicationName());
    return *options_;
}

QString Services::backupsFolder() {
    // Only the path is built; the folder is not created here.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/backups");
}

QStringList Services::serialPorts() {
    QStringList ports;
    // ListSerialPorts fills the list passed to it, in the order the port list shows.
    link::ListSerialPorts(ports);
    return ports;
}

QHash<QString, QString> Services::serialPortDescriptions() {
    return link::serialPortDescriptions();
}

} // namespace zentaro
