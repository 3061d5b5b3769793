// The settings report of a settings file as a PDF, the same document the window's
// "Raport PDF ..." writes; part of zentaro-cli-report.
#include "cli/report_program.h"

#include "report/report_pdf.h"
#include "report/settings_report.h"
#include "settings/file_save.h"

#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>

#include <filesystem>
#include <optional>
#include <span>

namespace zentaro::cli {

// Used by the series command for each unit. A failed write is returned as text rather than thrown,
// and an empty string means the PDF was written. includeCodes is left at its default here, unlike
// in writeReport, which sets it from --include-codes.
QString writeReportPdf(const Settings& settings, const Edition& edition,
                       const QString& settingsFile, const QString& pdfPath) {
    report::ReportOptions options;
    options.fileName = str(QFileInfo(settingsFile).fileName());
    options.date = str(QDate::currentDate().toString(Qt::ISODate));
    const QByteArray pdf = report::reportPdf(report::buildReport(settings, edition, options));
    // The PDF's bytes are passed as a span of unsigned bytes. Any message that comes back becomes
    // this function's result.
    const std::optional<std::string> error =
        writeFileAtomically(std::filesystem::path(pdfPath.toStdU16String()),
                            std::span(reinterpret_cast<const unsigned char*>(pdf.constData()),
                                      static_cast<std::size_t>(pdf.size())));
    return error ? QString::fromStdString(*error) : QString();
}

// zentaro-cli's own main makes only a QCoreApplication, so the cast fails there; the command is
// then refused instead of attempting the PDF without fonts.
int writeReport(const Args& args, const Console&) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw CliError(kExitUsage, "report: the tool was started without its graphics "
                                   "library, which the PDF's fonts need");
    const Edition& edition = editionOf(args);
    const QString path = args.positional[0];
    const Settings settings = readSettingsFile(path);
    report::ReportOptions options;
    options.includeCodes = args.has("include-codes");
    options.fileName = str(QFileInfo(path).fileName());
    // The report shows the current date in ISO form (year-month-day) and the settings file's name
    // without its folder.
    options.date = str(QDate::currentDate().toString(Qt::ISODate));
    writeFileBytes(args.value("output"),
                   report::reportPdf(report::buildReport(settings, edition, options)));
    return kExitOk;
}

} // namespace zentaro::cli
