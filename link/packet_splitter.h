// Collects the bytes received from the module and hands them to one handler, cutting the
// collected text after each stop string "*1".
#pragma once

#include <QByteArray>

#include <functional>

namespace zentaro::link {

class PacketSplitter {
public:
    // Called with the whole text collected since the last cut. The handler may empty the
    // collected text with clear(); it must not feed blocks itself.
    using Handler = std::function<void(const QByteArray& collected)>;

    static constexpr qsizetype kMaxCollected = 1024;

    explicit PacketSplitter(Handler handler = {});

    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // One received block: append it, call the handler, cut after the first "*1" and call the
    // handler again with what is left, as long as there is a "*1" to cut at.
    void feed(const QByteArray& block);

    // Drops the collected text. Nothing happens when nothing is collected.
    void clear();

    const QByteArray& collected() const { return text_; }

private:
    void call(const QByteArray& text);

    Handler handler_;
    QByteArray text_;
    bool emptied_ = false;
};

} // namespace zentaro::link
