#include "editor/paced_text.h"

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

} // namespace zentaro
