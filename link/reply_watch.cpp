#include "link/reply_watch.h"

namespace zentaro::link {

TimerWatch::TimerWatch(std::chrono::milliseconds interval, QObject* parent) : ReplyWatch(parent) {
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, &ReplyWatch::expired);
}

void TimerWatch::enable() {
    if (!timer_.isActive())
        timer_.start();
}

void TimerWatch::disable() {
    timer_.stop();
}

} // namespace zentaro::link
