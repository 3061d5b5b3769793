// Waits for a serial port to appear: modules that come with their own USB adapter bring their
// port when they are plugged in and take it away when they are unplugged. The ports present
// when the wait begins are never reported while they stay, so nothing is ever sent to them;
// one that goes away and comes back is a new device and is reported.
//
// The ports are listed by polling, through a function the caller may replace (tests list
// pseudo-terminals of module simulators).
#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

namespace zentaro::link {

class PortWatch : public QObject {
    Q_OBJECT
public:
    using Lister = std::function<QStringList()>;

    static constexpr std::chrono::milliseconds kPollInterval{250};
    // How long a new port must stay before it is reported: an adapter's driver may still be
    // setting it up, and a plug that bounces takes it away again.
    static constexpr std::chrono::milliseconds kSettleTime{1000};

    // No lister: the machine's serial ports (ListSerialPorts).
    explicit PortWatch(Lister lister = {}, QObject* parent = nullptr);

    void setPollInterval(std::chrono::milliseconds interval) { timer_.setInterval(interval); }
    void setSettleTime(std::chrono::milliseconds settle) { settle_ = settle; }

    // Begins a wait: the ports present now are the ones never reported.
    void start();
    void stop();
    bool isWatching() const { return timer_.isActive(); }
    const QSet<QString>& presentAtStart() const { return present_; }

signals:
    // A port that was not present when the wait began has been there for the settle time. The
    // wait goes on; the caller stops it when it has what it waited for.
    void portAppeared(const QString& port);
    // A port reported by portAppeared is gone.
    void portGone(const QString& port);

private:
    void poll();

    Lister lister_;
    QTimer timer_;
    std::chrono::milliseconds settle_ = kSettleTime;
    QSet<QString> present_;          // at the start and ever since: never reported
    QHash<QString, qint64> pending_; // new ports and when they were first seen
    QSet<QString> reported_;
};

} // namespace zentaro::link
