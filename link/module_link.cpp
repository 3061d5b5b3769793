#include "link/module_link.h"

#include <algorithm>
#include <utility>

namespace zentaro::link {

namespace {

// The percentage shows 45-byte frames sent out of 26.
constexpr int kProgressFrames = kFramesSent - 1;
constexpr char kBarStep[] = "##";
constexpr char kPercent[] = "% ";

// Where the search for the end of a read reply starts: after the leading byte and the memory
// bytes, so a "*1" among them is data.
constexpr qsizetype kReadEndSearchFrom = 1 + kReadImageBytes;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

ModuleLink::ModuleLink(LinkPort& port, ReplyWatch& watch, const ProgramTexts& texts,
                       EpromImage& image, QObject* parent)
    : QObject(parent), port_(port), watch_(watch), texts_(texts), image_(image),
      splitter_([this](const QByteArray& collected) { handlePacket(collected); }) {
    connect(&port_, &LinkPort::received, this, &ModuleLink::receive);
    connect(&port_, &LinkPort::failed, this, &ModuleLink::portFailed);
    connect(&watch_, &ReplyWatch::expired, this, &ModuleLink::watchExpired);
    setLineQuiet(&ownQuiet_);
}

void ModuleLink::setLineQuiet(LineQuiet* quiet) {
    if (quiet_) {
        quiet_->stop();
        disconnect(quiet_, &LineQuiet::settled, this, &ModuleLink::lineSettled);
    }
    quiet_ = quiet;
    quietPhase_ = Quiet::None;
    if (quiet_)
        connect(quiet_, &LineQuiet::settled, this, &ModuleLink::lineSettled);
}

bool ModuleLink::startProgramming(const QString& portName) {
    emit busyChanged(true);
    // The frames go out over several seconds; they carry the image as it was at the start,
    // whatever a read started meanwhile puts into it.
    sending_ = image_;
    if (!port_.open(portName)) {
        emit busyChanged(false);
        emit failed(port_.errorString());
        return false;
    }
    // Replies still on their way from an earlier exchange (one that timed out, or a run of
    // the tool that was ended half-way) would be taken for the answers to this one. A read
    // that still waits keeps what it receives.
    const bool lineFree = readState_ != ReadState::rsReading;
    if (lineFree) {
        port_.discardInput();
        splitter_.clear();
    }
    imagePos_ = 0;
    programState_ = ProgramState::psStarted;
    if (lineFree && quiet_) {
        // Such a reply may still be on its way: "*2*1" goes out once the line is quiet. The
        // watch counts from now, as from the click.
        quietPhase_ = Quiet::BeforeStart;
        watch_.enable();
        quiet_->begin();
        return true;
    }
    return sendStart();
}

bool ModuleLink::sendStart() {
    if (!send(kStartProgramming))
        return false;
    watch_.enable();
    return true;
}

void ModuleLink::lineSettled() {
    switch (std::exchange(quietPhase_, Quiet::None)) {
    case Quiet::None:
        return;
    case Quiet::BeforeStart:
        if (programState_ != ProgramState::psStarted)
            return;
        port_.discardInput();
        splitter_.clear();
        sendStart();
        return;
    case Quiet::AfterEnd:
        if (programState_ == ProgramState::psFinishing)
            completeProgramming();
        return;
    }
}

bool ModuleLink::startReading(const QString& portName) {
    port_.close();
    return continueWithReading(portName);
}

bool ModuleLink::continueWithReading(const QString& portName) {
    // Bytes left over from an earlier exchange would shift the image.
    receivedBytes_.clear();
    splitter_.clear();
    // A port open under that name already stays open as it is.
    if (!port_.open(portName)) {
        emit failed(port_.errorString());
        return false;
    }
    // Nothing that came after the last exchange belongs to this one, and a device opened anew
    // may still hold replies sent after an earlier run of the tool ended.
    return beginReading();
}

bool ModuleLink::beginReading() {
    port_.discardInput();
    readState_ = ReadState::rsReading;
    if (!send(kReadMemory))
        return false;
    watch_.enable();
    return true;
}

void ModuleLink::receive(const QByteArray& block) {
    if (quietPhase_ != Quiet::None && quiet_)
        quiet_->activity();
    // What comes before the start belongs to no exchange of ours.
    if (quietPhase_ == Quiet::BeforeStart)
        return;
    // A driver hands over at most a buffer of this size at a time; a port that fell behind
    // may deliver more at once, and is taken in such pieces so that no call grows with it.
    for (qsizetype at = 0; at < block.size(); at += PacketSplitter::kMaxCollected)
        splitter_.feed(
            block.sliced(at, std::min(PacketSplitter::kMaxCollected, block.size() - at)));
}

void ModuleLink::handlePacket(const QByteArray& collected) {
    if (programmingPart(collected))
        return;
    readingPart(collected);
}

// True when the call has been dealt with and the reading part must not see it.
bool ModuleLink::programmingPart(const QByteArray& collected) {
    switch (programState_) {
    case ProgramState::psIdle:
        return false;
    case ProgramState::psStarted:
        // Every call in this state announces the start, so a reply arriving in pieces
        // announces it once per piece; the piece that accepts it sends the first frame before
        // the announcement, which the module need not wait for.
        progressBar_.clear();
        if (!collected.contains(kAccepted)) {
            announceStart();
            return false;
        }
        programState_ = ProgramState::psSending;
        frameCount_ = 0;
        startUnannounced_ = true;
        if (sendFrame(kFirstPayload))
            announceStart();
        return true;
    case ProgramState::psSending: {
        // An acknowledgement is a "*1" with something before it.
        if (collected.indexOf(kStopString) < 1)
            return false;
        watch_.disable(); // so that the next frame gives the module the full time again
        if (!sendFrame(kNextPayload))
            return true;
        ++frameCount_;
        progressBar_ += QLatin1String(kBarStep);
        emit progressLineReplaced(text(texts_.progress) +
                                  QString::number(frameCount_ * 100 / kProgressFrames) +
                                  QLatin1String(kPercent) + progressBar_);
        if (imagePos_ > kLastFrameAfter)
            programState_ = ProgramState::psFinishing;
        return true;
    }
    case ProgramState::psFinishing:
        if (quietPhase_ == Quiet::AfterEnd) {
            // The module confirmed the last frame already: another reply means it answered
            // something this run did not send, so the replies counted were not all its own.
            if (collected.contains(kStopString)) {
                quietPhase_ = Quiet::None;
                reset();
                emit programmingUnconfirmed();
                emit programmingBrokeOff();
            }
            return true;
        }
        if (collected.contains(kAccepted)) {
            if (!quiet_) {
                completeProgramming();
                return true;
            }
            // The run counts as confirmed once no further reply follows; the module gets the
            // watch's full time again for that.
            quietPhase_ = Quiet::AfterEnd;
            watch_.disable();
            watch_.enable();
            quiet_->begin();
            return true;
        }
        if (collected.contains(kStopString)) {
            // The watch keeps counting from the last frame.
            send(kFinishQuery);
            return true;
        }
        return false;
    }
    return false;
}

void ModuleLink::announceStart() {
    startUnannounced_ = false;
    emit lineAppended(text(texts_.programmingStarted));
    emit progressLineAppended(text(texts_.firstProgress));
}

void ModuleLink::completeProgramming() {
    programState_ = ProgramState::psIdle;
    emit lineAppended(text(texts_.programmingCompleted));
    emit busyChanged(false);
    stopWatchUnlessWaiting();
    emit programmingCompleted();
}

void ModuleLink::readingPart(const QByteArray& collected) {
    if (readState_ != ReadState::rsReading)
        return;
    // The whole reply is gathered here and the splitter keeps nothing, so neither a "*1"
    // among the memory bytes nor one split across two blocks decides where the reply ends.
    const qsizetype before = receivedBytes_.size();
    receivedBytes_.append(collected);
    splitter_.clear();
    // Only what this block added is searched, from the byte before it on for an end split
    // across two blocks; a reply that never ends costs no more per block than its size.
    const qsizetype from = std::max(kReadEndSearchFrom, before - 1);
    if (receivedBytes_.indexOf(kStopString, from) < 0) {
        // Past the memory bytes only the last one matters, as the first half of the end.
        const qsizetype surplus = receivedBytes_.size() - kReadEndSearchFrom - 1;
        if (surplus > 0)
            receivedBytes_.remove(kReadEndSearchFrom, surplus);
        return;
    }
    copyReceivedToImage();
    readState_ = ReadState::rsIdle;
    if (!ImageChecksPass(image_)) {
        stopWatchUnlessWaiting();
        emit imageReadDoubtful(image_);
        return;
    }
    emit imageRead(image_);
    emit lineAppended(text(texts_.readingCompleted));
    stopWatchUnlessWaiting();
}

void ModuleLink::acceptReadImage() {
    emit imageRead(image_);
    emit lineAppended(text(texts_.readingCompleted));
}

void ModuleLink::copyReceivedToImage() {
    ClearImage(image_);
    const qsizetype available = std::min<qsizetype>(receivedBytes_.size() - 1, kReadImageBytes);
    for (qsizetype i = 0; i < available; ++i)
        image_[std::size_t(i)] = std::uint8_t(receivedBytes_[i + 1]);
    receivedBytes_.clear();
}

void ModuleLink::watchExpired() {
    // Frames have gone out but the last was not confirmed: the module holds part of them.
    const bool partial =
        programState_ == ProgramState::psSending || programState_ == ProgramState::psFinishing;
    emit lineAppended(text(texts_.moduleSilent));
    reset();
    if (partial)
        emit programmingBrokeOff();
    emit timedOut();
}

bool ModuleLink::send(const QByteArray& unit) {
    const quint64 exchange = resets_;
    if (!port_.write(unit)) {
        const QString message = port_.errorString();
        port_.close();
        portFailed(message);
        return false;
    }
    // A port that fails while pushing the bytes out reports it from inside write; the
    // exchange has been reset then and must not go on.
    return resets_ == exchange;
}

bool ModuleLink::sendFrame(int payload) {
    const QByteArray frame = linkFrame(sending_, imagePos_, payload);
    imagePos_ += payload;
    if (!send(frame))
        return false;
    watch_.enable();
    return true;
}

void ModuleLink::stopWatchUnlessWaiting() {
    // One watch serves both exchanges; it stops only when neither waits for an answer.
    if (programState_ == ProgramState::psIdle && readState_ == ReadState::rsIdle)
        watch_.disable();
}

void ModuleLink::portFailed(const QString& message) {
    // A first frame that could not be sent: the start was accepted and is told before that.
    if (startUnannounced_)
        announceStart();
    const bool active = programState_ != ProgramState::psIdle || readState_ != ReadState::rsIdle;
    // An idle port that fails is closed quietly; the next exchange opens it afresh.
    if (!active)
        return;
    const bool programming = programState_ != ProgramState::psIdle;
    reset();
    if (programming)
        emit programmingBrokeOff();
    emit failed(message);
}

void ModuleLink::reset() {
    ++resets_;
    if (quiet_)
        quiet_->stop();
    quietPhase_ = Quiet::None;
    watch_.disable();
    programState_ = ProgramState::psIdle;
    readState_ = ReadState::rsIdle;
    emit busyChanged(false);
}

} // namespace zentaro::link
