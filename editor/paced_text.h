// A text that may change faster than a screen can show it, such as the progress line of an
// exchange whose module answers in a fraction of a millisecond.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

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
    // Something the writer shows besides the text has changed: a write follows as for a
    // change that has just been written, a frame from now or with a change after that.
    void writeLater();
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

// Holds the drawing of a window, while it is on, to at most once per display frame, and not
// before a frame has passed since it was turned on or since startFrame(). The module answers
// each frame of an exchange within a fraction of a millisecond, and an answer that comes while
// the window draws waits until the drawing is done; so the window draws what has changed in
// the meantime all together (the parts that changed only) at the first releaseIfDue() after a
// frame is over, which the window calls right after the exchange has sent one of its frames;
// three frames on when that does not come, and at once when it is turned off.
class PacedPainting : public QObject {
    Q_OBJECT
public:
    explicit PacedPainting(QWidget* window);

    // The display frame; 0 holds nothing back.
    void setFrameInterval(std::chrono::milliseconds interval);
    void setHolding(bool on);
    bool holding() const { return holding_; }
    // Something has just been shown by other means, or the exchange's frames begin: drawing
    // waits a frame from now.
    void startFrame();
    // A moment when drawing keeps nobody waiting (a frame of the exchange has just gone out):
    // what is held is drawn now if a frame has passed since the last drawing.
    void releaseIfDue();
    // A drawing is waiting for the frame to end.
    bool held() const { return held_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void release();

    // A held drawing is let out by the timer after this many frames without a change.
    static constexpr int kReleaseFrames = 3;

    QWidget* window_;
    std::chrono::milliseconds interval_;
    QElapsedTimer sincePaint_;
    QTimer release_;
    bool holding_ = false;
    bool held_ = false;
};

} // namespace zentaro
