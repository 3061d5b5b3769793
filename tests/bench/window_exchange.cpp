// bench_window_exchange PORT: the main window, shown, programs the module on PORT with its
// default settings and then reads it back, as a user clicking "programuj" and then the read
// button would. Exits 0 when both exchanges completed and the module gave back what was sent,
// 1 otherwise. The benchmarks time the exchanges from the line's side.
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/services.h"
#include "editor/widgets.h"
#include "link/module_link.h"
#include "settings/eprom_image.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Errors end the run instead of waiting for a person.
class QuietServices : public zentaro::Services {
public:
    void error(QWidget*, const QString& text) override {
        std::fprintf(stderr, "bench_window_exchange: %s\n", qPrintable(text));
        QApplication::exit(1);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_window_exchange PORT\n");
        return 2;
    }
    QuietServices services;
    zentaro::TGlownaF window(zentaro::editionPl(), services);
    window.show();
    window.CBcom->setEditText(QString::fromLocal8Bit(argv[1]));

    zentaro::link::ModuleLink* link = window.Link;
    zentaro::EpromImage sent;
    QObject::connect(link, &zentaro::link::ModuleLink::programmingCompleted, &window, [&] {
        sent = zentaro::epromImage();
        // The read starts once the completion has been handled, as a click would.
        QTimer::singleShot(0, window.BBload, &QPushButton::click);
    });
    // Programming sends image bytes 0 to 1194; the read gives them back first.
    QObject::connect(link, &zentaro::link::ModuleLink::imageRead, &window,
                     [&sent](const zentaro::EpromImage& read) {
                         const bool same = std::equal(read.data(), read.data() + 1195, sent.data());
                         if (!same)
                             std::fprintf(stderr, "bench_window_exchange: the module does not "
                                                  "hold what was sent\n");
                         QTimer::singleShot(0, [same] { QApplication::exit(same ? 0 : 1); });
                     });
    QObject::connect(link, &zentaro::link::ModuleLink::timedOut, &window, [] {
        std::fprintf(stderr, "bench_window_exchange: the module did not answer\n");
        QApplication::exit(1);
    });
    // The click comes once the window has been drawn, as a person's would.
    QTimer::singleShot(100, window.Bprogramuj, &QPushButton::click);
    return QApplication::exec();
}
