// The watch that ends an exchange when the module stays silent.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace zentaro::link {

inline constexpr std::chrono::milliseconds kReplyWatchInterval{6000};

class ReplyWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts the count unless it is already running: a running count goes on, so a restart
    // needs disable() first.
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual bool isEnabled() const = 0;

signals:
    void expired();
};

class TimerWatch : public ReplyWatch {
    Q_OBJECT
public:
    explicit TimerWatch(std::chrono::milliseconds interval = kReplyWatchInterval,
                        QObject* parent = nullptr);

    void enable() override;
    void disable() override;
    bool isEnabled() const override { return timer_.isActive(); }

    std::chrono::milliseconds interval() const { return timer_.intervalAsDuration(); }

private:
    QTimer timer_;
};

} // namespace zentaro::link
