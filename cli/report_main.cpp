// zentaro-cli-report: "zentaro-cli report", which zentaro-cli hands over to this program so
// that the other commands run without Qt's graphics library. Takes the same arguments as
// zentaro-cli and answers the same way.
#include "cli/report_program.h"
#include "cli/tool_main.h"

#include <QGuiApplication>
#include <QtGlobal>

namespace {

QtMessageHandler qtHandler = nullptr;

// The graphics library asks where the session's runtime files go, and says when the desktop
// session has not named a folder for them; a report needs none, so that notice would only
// worry whoever reads the tool's errors.
void withoutRuntimeFolderNotice(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (qtHandler)
        qtHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    // A PDF needs fonts, and so a QGuiApplication. It runs on the platform QT_QPA_PLATFORM
    // names or, where none is named, on one that needs no display (offscreen; Windows' own
    // platform needs none).
#if !defined(Q_OS_WIN)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(withoutRuntimeFolderNotice);
#endif
    QGuiApplication app(argc, argv);
    zentaro::cli::reportWriter = zentaro::cli::writeReport;
    zentaro::cli::reportPdfWriter = zentaro::cli::writeReportPdf;
    return zentaro::cli::toolMain(argc, argv);
}
