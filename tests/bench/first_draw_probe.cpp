// Linked into a program for the start-up benchmark. When the program's first window has been
// drawn it prints "drawn <monotonic clock, ns> widgets <widgets in that window>" and ends the
// program a little later, once the work the program does after its first drawing has run too,
// so that the peak memory the benchmark reads covers a whole start-up.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kSettleMs = 300;

// Prints the report line. A function of its own, so that a profiler can be told to stop at
// its end (valgrind --tool=callgrind --dump-after=reportFirstDrawing).
Q_NEVER_INLINE void reportFirstDrawing(QWindow* window) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    long widgets = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window)
            for (QWidget* w : top->findChildren<QWidget*>())
                widgets += w->window() == top ? 1 : 0;
    std::printf("drawn %lld widgets %ld\n", static_cast<long long>(ns), widgets);
    std::fflush(stdout);
}

class FirstDrawProbe : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (drawn_ || event->type() != QEvent::Expose || !watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        if (!window->isExposed() || !window->isTopLevel())
            return false;
        // The window draws itself while it handles the event: let it, then take the time.
        static_cast<QObject*>(window)->event(event);
        drawn_ = true;
        reportFirstDrawing(window);
        QTimer::singleShot(kSettleMs, qApp, &QCoreApplication::quit);
        return true;
    }

private:
    bool drawn_ = false;
};

void installProbe() {
    qApp->installEventFilter(new FirstDrawProbe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
