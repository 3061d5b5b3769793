/*
 * Timer implementations of the reply watch and the quiet-line wait. TimerWatch re-arms its
 * single-shot timer for whatever time remains until the measured time reaches the interval, then
 * emits expired(). In TimerQuiet, each activity() restarts the quiet timer while the limit timer
 * runs, and whichever timer fires first stops both and emits settled().
 */
#include "link/reply_watch.h"

namespace zentaro::link {

TimerWatch::TimerWatch(std::chrono::milliseconds interval, QObject* parent)
    : ReplyWatch(parent), interval_(interval) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TimerWatch::tick);
}

void TimerWatch::enable() {
    if (timer_.isActive())
        return;
    clock_.start();
    timer_.start(interval_);
}

void TimerWatch::disable() {
    timer_.stop();
}

void TimerWatch::tick() {
    const auto elapsed = std::chrono::milliseconds(clock_.elapsed());
    if (elapsed < interval_) {
        // If the timer wakes at 5990 ms of a 6000 ms interval, it waits the remaining 10 ms
        // instead of expiring.
        timer_.start(interval_ - elapsed);
        return;
    }
    emit expired();
}

TimerQuiet::TimerQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit,
                       QObject* parent)
    : LineQuiet(parent) {
    for (QTimer* t : {&quiet_, &limit_}) {
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
        connect(t, &QTimer::timeout, this, &TimerQuiet::end);
    }
    quiet_.setInterval(quiet);
    limit_.setInterval(limit);
}

void TimerQuiet::begin() {
    quiet_.start();
    limit_.start();
}

void TimerQuiet::activity() {
    if (limit_.isActive())
        quiet_.start();
}

void TimerQuiet::stop() {
    quiet_.stop();
    limit_.stop();
}

void TimerQuiet::end() {
    stop();
    emit settled();
}

} // namespace zentaro::link
