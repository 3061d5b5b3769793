// The application object zentaro-cli runs under.
#pragma once

#include <QCoreApplication>

#include <memory>

namespace zentaro::cli {

// A QCoreApplication, which needs no display, for every command but "report" and "series
// --report": a PDF needs fonts, and so a QGuiApplication. That one runs on the platform
// QT_QPA_PLATFORM names or, where none is named, on one that needs no display either (offscreen;
// Windows' own platform needs none).
std::unique_ptr<QCoreApplication> createApplication(int& argc, char** argv);

} // namespace zentaro::cli
