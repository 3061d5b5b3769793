// Program entry. The edition is fixed by the build: ZENTARO_EDITION names the function that
// returns this program's edition table (editionPl, editionEn or editionG3).
#include "app/program_icon.h"
#include "app/program_services.h"
#include "app/qt_translations.h"
#include "app/shell.h"
#include "edition/edition.h"
#include "edition/version.h"
#include "editor/main_window.h"
#include "editor/services.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>

#ifndef ZENTARO_EDITION
#error "ZENTARO_EDITION must name the edition function, e.g. editionPl"
#endif

namespace {

// Last line of defence: an error that escapes an event handler not guarded by the window
// itself is shown in the standard error box, and the program goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv, zentaro::Services& services,
                const zentaro::Edition& edition)
        : QApplication(argc, argv), services_(services), edition_(edition) {}

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            services_.error(activeWindow(), QString::fromUtf8(e.what()));
        } catch (...) {
            services_.error(activeWindow(), QString::fromUtf8(edition_.messages.unknownError));
        }
        return false;
    }

private:
    zentaro::Services& services_;
    const zentaro::Edition& edition_;
};

// The forms that stay hidden until called, the program's picture for the title bar and, on a
// single processor, the port list wait until the main window has been drawn, or this long
// should it not be.
constexpr std::chrono::milliseconds kLatestAfterStart{1000};

} // namespace

int main(int argc, char** argv) {
    const zentaro::Edition& edition = zentaro::ZENTARO_EDITION();
    // Answered before any window exists, so that it also works without a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs(zentaro::versionText(edition).c_str(), stdout);
        return 0;
    }

    zentaro::ProgramServices services;
    Application app(argc, argv, services, edition);
    // Qt's own dialogs and buttons speak the program's language.
    zentaro::installQtTranslations(edition, &app);
    // Should the serial ports come after the window filled its port list, it is filled again.
    // With a processor to spare they are read while the main window is being built, and are
    // there for its first drawing. On a single processor reading them (thousands of calls into
    // the system) would hold the first drawing up: they are read once the window has been
    // drawn, at idle priority, so that they take only time nothing else wants.
    zentaro::TGlownaF* window = nullptr;
    services.expectPorts([&window] {
        if (window)
            window->guarded([window] { window->FillPortList(); });
    });
    if (QThread::idealThreadCount() > 1)
        services.readPorts();

    zentaro::Shell shell(edition, services, zentaro::Shell::Start::MainWindowFirst);
    window = shell.GlownaF;
    const QStringList args = QApplication::arguments();
    // The main window opens in the middle of the desktop.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = shell.GlownaF->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        shell.GlownaF->move(frame.topLeft());
    }
    shell.GlownaF->show();
    if (args.size() > 1)
        shell.GlownaF->guarded([&] { shell.GlownaF->OpenCommandLineFile(args.at(1)); });
    zentaro::afterFirstDrawing(
        shell.GlownaF,
        [&shell, &services] {
            services.readPorts(QThread::IdlePriority);
            QApplication::setWindowIcon(zentaro::programIcon());
            shell.createForms();
        },
        kLatestAfterStart);
    return QApplication::exec();
}
