// A text that may change faster than a screen can show it, such as the progress line of an
// exchange whose module answers in a fraction of a millisecond.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace zentaro {

// Passes changes of a text on to a writer at most once per display frame. A change is written
// at once when the last write is at least a frame old; otherwise the newest change waits until
// the next change after that, flush(), or a frame without changes, whichever comes first. So
// every write follows a change straight away, when the caller has done its urgent work, and
// the last change is never lost.
class PacedText : public QObject {
    Q_OBJECT
public:
    using Writer = std::function<void(const QString& text)>;

    explicit PacedText(Writer write, QObject* parent = nullptr);

    // The display frame; 0 writes every change at once.
    void setFrameInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds frameInterval() const { return interval_; }

    void change(const QString& text);
    // Writes a waiting change now.
    void flush();
    // The text has just been shown by other means (a new line holding it): changes within a
    // frame from now wait, as after a write.
    void startFrame();
    bool waiting() const { return waiting_; }

    // The frame of a screen refreshing `hertz` times a second (60 when unknown).
    static std::chrono::milliseconds frameOf(double hertz);

private:
    void write();

    Writer write_;
    std::chrono::milliseconds interval_;
    QElapsedTimer sinceWrite_;
    QTimer idle_;
    QString text_;
    bool waiting_ = false;
};

} // namespace zentaro
