#include "editor/paced_text.h"

#include <QCoreApplication>
#include <QEvent>

#include <cmath>

namespace zentaro {

PacedText::PacedText(Writer write, QObject* parent)
    : QObject(parent), write_(std::move(write)), interval_(frameOf(0)) {
    idle_.setSingleShot(true);
    idle_.setTimerType(Qt::PreciseTimer);
    connect(&idle_, &QTimer::timeout, this, &PacedText::flush);
}

std::chrono::milliseconds PacedText::frameOf(double hertz) {
    if (!(hertz >= 1.0))
        hertz = 60.0;
    return std::chrono::milliseconds(std::lround(std::ceil(1000.0 / hertz)));
}

void PacedText::setFrameInterval(std::chrono::milliseconds interval) {
    interval_ = interval;
}

void PacedText::change(const QString& text) {
    text_ = text;
    waiting_ = true;
    if (!sinceWrite_.isValid() || sinceWrite_.elapsed() >= interval_.count()) {
        write();
        return;
    }
    // Changes that keep coming are written with one of the next; when they stop, the last one
    // is written a frame later.
    idle_.start(interval_);
}

void PacedText::writeLater() {
    if (waiting_)
        return; // a write is on its way
    waiting_ = true;
    sinceWrite_.start();
    idle_.start(interval_);
}

void PacedText::flush() {
    if (waiting_)
        write();
}

void PacedText::startFrame() {
    sinceWrite_.start();
}

void PacedText::write() {
    idle_.stop();
    waiting_ = false;
    sinceWrite_.start();
    write_(text_);
}

PacedPainting::PacedPainting(QWidget* window)
    : QObject(window), window_(window), interval_(PacedText::frameOf(0)) {
    release_.setSingleShot(true);
    release_.setTimerType(Qt::PreciseTimer);
    connect(&release_, &QTimer::timeout, this, &PacedPainting::release);
    window->installEventFilter(this);
}

void PacedPainting::setFrameInterval(std::chrono::milliseconds interval) {
    interval_ = interval;
}

void PacedPainting::setHolding(bool on) {
    if (on == holding_)
        return;
    holding_ = on;
    if (on)
        sincePaint_.start();
    else
        release();
}

bool PacedPainting::eventFilter(QObject* watched, QEvent* event) {
    // The window draws what has changed when it takes this request.
    if (watched != window_ || event->type() != QEvent::UpdateRequest || !holding_)
        return false;
    const qint64 elapsed = sincePaint_.elapsed();
    if (elapsed >= interval_.count()) {
        sincePaint_.start();
        held_ = false;
        release_.stop();
        return false;
    }
    held_ = true;
    // Drawn at releaseIfDue(), right after a frame has gone out while the module takes it in;
    // the timer draws it only when the exchange has stopped sending frames.
    if (!release_.isActive())
        release_.start(int(kReleaseFrames * interval_.count() - elapsed));
    return true;
}

void PacedPainting::startFrame() {
    if (holding_)
        sincePaint_.start();
}

void PacedPainting::releaseIfDue() {
    if (held_ && sincePaint_.elapsed() >= interval_.count())
        release();
}

void PacedPainting::release() {
    release_.stop();
    if (!held_)
        return;
    held_ = false;
    // Asked anew: the window asks only once until it has drawn.
    QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

} // namespace zentaro
