#include "cli/application.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstring>

namespace zentaro::cli {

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

bool writesReports(int argc, char** argv) {
    if (argc < 2)
        return false;
    if (std::strcmp(argv[1], "report") == 0)
        return true;
    if (std::strcmp(argv[1], "series") != 0)
        return false;
    for (int k = 2; k < argc; ++k)
        if (std::strcmp(argv[k], "--report") == 0)
            return true;
    return false;
}

} // namespace

std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv) {
    if (!writesReports(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
#if !defined(Q_OS_WIN)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(withoutRuntimeFolderNotice);
#endif
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace zentaro::cli
