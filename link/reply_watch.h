// The watch that ends an exchange when the module stays silent, and the wait for a quiet line
// before and after a programming run.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

namespace zentaro::link {

inline constexpr std::chrono::milliseconds kReplyWatchInterval{6000};

// The line counts as quiet once no byte has come for this long...
inline constexpr std::chrono::milliseconds kQuietInterval{150};
// ...and the wait for it ends after this long whatever still comes.
inline constexpr std::chrono::milliseconds kQuietLimit{1000};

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

// Never runs out before its interval: a timer may wake a little early, so the time is
// measured and the rest waited for.
class TimerWatch : public ReplyWatch {
    Q_OBJECT
public:
    explicit TimerWatch(std::chrono::milliseconds interval = kReplyWatchInterval,
                        QObject* parent = nullptr);

    void enable() override;
    void disable() override;
    bool isEnabled() const override { return timer_.isActive(); }

    std::chrono::milliseconds interval() const { return interval_; }

private:
    void tick();

    std::chrono::milliseconds interval_;
    QTimer timer_;
    QElapsedTimer clock_;
};

// Waits until the line has been quiet for a while; bytes that arrive meanwhile are reported
// with activity() and make it wait on, up to a limit.
class LineQuiet : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void begin() = 0;
    virtual void activity() = 0;
    virtual void stop() = 0;
    virtual bool isWaiting() const = 0;

signals:
    void settled();
};

class TimerQuiet : public LineQuiet {
    Q_OBJECT
public:
    explicit TimerQuiet(std::chrono::milliseconds quiet = kQuietInterval,
                        std::chrono::milliseconds limit = kQuietLimit, QObject* parent = nullptr);

    void begin() override;
    void activity() override;
    void stop() override;
    bool isWaiting() const override { return limit_.isActive(); }

private:
    void end();

    QTimer quiet_;
    QTimer limit_;
};

} // namespace zentaro::link
