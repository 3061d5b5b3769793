#include "link/packet_splitter.h"

namespace zentaro::link {

namespace {
constexpr char kStop[] = "*1";
}

PacketSplitter::PacketSplitter(Handler handler) : handler_(std::move(handler)) {}

void PacketSplitter::call(const QByteArray& text) {
    if (handler_)
        handler_(text);
}

void PacketSplitter::feed(const QByteArray& block) {
    text_ += block;
    for (;;) {
        emptied_ = false;
        // A copy: the handler may empty text_ while it looks at what it was given.
        call(QByteArray(text_));
        if (emptied_) {
            // A handler that took the text away is told once more, with nothing, that a new
            // packet has begun; the exchanges ignore that call.
            call(QByteArray());
            break;
        }
        const qsizetype stop = text_.indexOf(kStop);
        if (stop < 0)
            break;
        text_.remove(0, stop + 2);
    }
    if (text_.size() >= kMaxCollected)
        text_.clear();
}

void PacketSplitter::clear() {
    if (text_.isEmpty())
        return;
    text_.clear();
    emptied_ = true;
}

} // namespace zentaro::link
