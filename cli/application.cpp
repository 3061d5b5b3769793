#include "cli/application.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstring>

namespace zentaro::cli {

namespace {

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
#endif
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace zentaro::cli
