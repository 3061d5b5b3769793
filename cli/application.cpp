#include "cli/application.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstring>

namespace zentaro::cli {

std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "report") != 0)
        return std::make_unique<QCoreApplication>(argc, argv);
#if !defined(Q_OS_WIN)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace zentaro::cli
