// The two exchanges with the module: programming (send an image) and reading (fetch the
// memory contents). Both run through one packet handler, one reply watch and one port, so one
// object drives both; a window, a command-line tool or a test wires its signals.
#pragma once

#include "edition/edition.h"
#include "link/link_frames.h"
#include "link/link_port.h"
#include "link/packet_splitter.h"
#include "link/reply_watch.h"

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>

namespace zentaro::link {

enum class ProgramState { psIdle, psStarted, psSending, psFinishing };
enum class ReadState { rsIdle, rsReading };

class ModuleLink : public QObject {
    Q_OBJECT
public:
    // `image` is what programming sends and what a read fills; it must outlive the link.
    ModuleLink(LinkPort& port, ReplyWatch& watch, const ProgramTexts& texts, EpromImage& image,
               QObject* parent = nullptr);

    // Sends image bytes 0 to 1194 to the module on the named port, as the image holds them
    // now. The caller has checked the user numbers and encoded the image. False when the port
    // cannot be opened or written; failed() has then been sent and busyChanged(false) with it.
    bool startProgramming(const QString& portName);

    // Asks the module on the named port for its memory, to be copied into the image. The port
    // is opened afresh. False when it cannot be opened or written, after failed().
    bool startReading(const QString& portName);
    // The same, on the port as it is when it is open under that name already (reading back
    // what was just programmed): it is not closed and opened again between the two exchanges.
    bool continueWithReading(const QString& portName);

    // The packet handler: every text the splitter collects comes here.
    void handlePacket(const QByteArray& collected);

    // The reply watch ran out.
    void watchExpired();

    // How the link waits for a quiet line: before "*2*1", so that a late reply to an earlier
    // run is not taken for this run's acceptance, and after the final "OK*1", so that a reply
    // more than the frames sent shows the run was out of step. Null: no waiting (for tests
    // that drive the exchange by hand). The link's own timers serve until this is called.
    void setLineQuiet(LineQuiet* quiet);

    // Goes on with a read reported by imageReadDoubtful as with any other: imageRead, then the
    // line saying the settings were loaded.
    void acceptReadImage();

    void addReceivedByte(std::uint8_t byte) { receivedBytes_.append(char(byte)); }

    // Image byte i = received byte i + 1 for i = 0 to 1699, as far as bytes were received;
    // everything else is zero. Empties the received bytes.
    void copyReceivedToImage();

    PacketSplitter& splitter() { return splitter_; }
    const ProgramTexts& texts() const { return texts_; }
    // What programming sends and what a read fills.
    const EpromImage& image() const { return image_; }
    LinkPort& port() { return port_; }

    ProgramState programState() const { return programState_; }
    ReadState readState() const { return readState_; }
    int imagePos() const { return imagePos_; }
    int frameCount() const { return frameCount_; }
    const QByteArray& receivedBytes() const { return receivedBytes_; }

signals:
    // A new line for the information list.
    void lineAppended(const QString& text);
    // A new line that later progress replaces in place.
    void progressLineAppended(const QString& text);
    // New text for the line last announced by progressLineAppended.
    void progressLineReplaced(const QString& text);

    // True while a programming run owns the window: busy cursor, both buttons disabled.
    void busyChanged(bool busy);

    void programmingCompleted();
    // A complete read reply is in the image: bytes 0 to 1699 from the module, the rest zero.
    // The line saying so follows once the receivers have returned.
    void imageRead(const zentaro::EpromImage& image);
    // A complete read reply is in the image, but the image fails its own checks (markers,
    // checksum): the data are damaged or come from a module that was never programmed.
    // Nothing follows unless the receiver calls acceptReadImage().
    void imageReadDoubtful(const zentaro::EpromImage& image);
    // The module did not answer in time; the time-out line has been appended.
    void timedOut();
    // A programming run ended after frames had gone out but before the module confirmed the
    // last (the port failed, the module fell silent, or its replies were out of step): the
    // module may hold part of the new settings. Sent before failed() and timedOut().
    void programmingBrokeOff();
    // The module sent a reply more than the run expected (a late reply to an earlier run, an
    // acknowledgement given twice): its acknowledgements and the frames were out of step, so
    // the run has not been confirmed. The exchange has been reset; programmingBrokeOff follows.
    void programmingUnconfirmed();
    // The port could not be opened or stopped working; the exchange has been reset and the
    // message names the port and the reason.
    void failed(const QString& message);

private:
    bool programmingPart(const QByteArray& collected);
    void readingPart(const QByteArray& collected);
    void receive(const QByteArray& block);
    // Asks for the memory on the open port.
    bool beginReading();
    // False when the exchange has been reset, by a failure before or during the write.
    bool send(const QByteArray& unit);
    bool sendFrame(int payload);
    void stopWatchUnlessWaiting();
    bool sendStart();
    void announceStart();
    void completeProgramming();
    void lineSettled();
    void portFailed(const QString& message);
    void reset();

    LinkPort& port_;
    ReplyWatch& watch_;
    const ProgramTexts& texts_;
    EpromImage& image_;
    PacketSplitter splitter_;

    ProgramState programState_ = ProgramState::psIdle;
    ReadState readState_ = ReadState::rsIdle;
    EpromImage sending_; // the image as it was when programming started
    int imagePos_ = 0;
    int frameCount_ = 0;
    QString progressBar_;
    QByteArray receivedBytes_;
    quint64 resets_ = 0;            // counts resets, so that a send can tell one happened inside it
    bool startUnannounced_ = false; // the first frame is on its way, the start not yet told

    enum class Quiet { None, BeforeStart, AfterEnd };
    TimerQuiet ownQuiet_;
    LineQuiet* quiet_ = nullptr;
    Quiet quietPhase_ = Quiet::None;
};

} // namespace zentaro::link

Q_DECLARE_METATYPE(zentaro::EpromImage)
