#include "link/port_watch.h"

#include "link/port_tools.h"

#include <QDateTime>

namespace zentaro::link {

PortWatch::PortWatch(Lister lister, QObject* parent) : QObject(parent), lister_(std::move(lister)) {
    if (!lister_)
        lister_ = [] {
            QStringList ports;
            ListSerialPorts(ports);
            return ports;
        };
    timer_.setInterval(kPollInterval);
    connect(&timer_, &QTimer::timeout, this, &PortWatch::poll);
}

void PortWatch::start() {
    const QStringList now = lister_();
    present_ = QSet<QString>(now.begin(), now.end());
    pending_.clear();
    reported_.clear();
    timer_.start();
}

void PortWatch::stop() {
    timer_.stop();
    pending_.clear();
}

void PortWatch::poll() {
    const QStringList listed = lister_();
    const QSet<QString> now(listed.begin(), listed.end());
    const qint64 time = QDateTime::currentMSecsSinceEpoch();
    // A port present at the start that goes away is a device unplugged: a port that comes
    // back under its name is another device (adapters are often named alike, ttyUSB0, COM5).
    present_.intersect(now);
    // A port gone before it settled starts afresh when it comes back.
    for (auto it = pending_.begin(); it != pending_.end();)
        it = now.contains(it.key()) ? std::next(it) : pending_.erase(it);
    for (auto it = reported_.begin(); it != reported_.end();) {
        if (now.contains(*it)) {
            ++it;
            continue;
        }
        const QString gone = *it;
        it = reported_.erase(it);
        emit portGone(gone);
        if (!timer_.isActive())
            return;
    }
    for (const QString& port : listed) {
        if (present_.contains(port) || reported_.contains(port))
            continue;
        const auto seen = pending_.constFind(port);
        if (seen == pending_.cend()) {
            pending_.insert(port, time);
            continue;
        }
        if (time - seen.value() < settle_.count())
            continue;
        pending_.remove(port);
        reported_.insert(port);
        emit portAppeared(port);
        if (!timer_.isActive())
            return; // the receiver stopped the wait
    }
}

} // namespace zentaro::link
