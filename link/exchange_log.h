// The exchange log: every byte sent to the module and received from it in the last exchanges,
// with the time since each exchange's start and the lines the exchange reported, written out
// as a text an installer can send to support.
//
// The log is kept at the port: RecordingSerialPort notes each exchange's start (every exchange
// opens the port when it starts), each write and each block received, so the exchanges
// themselves know nothing of it. recordOutcomes adds the lines a ModuleLink reports.
#pragma once

#include "edition/edition.h"
#include "link/serial_link_port.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <deque>
#include <vector>

namespace zentaro::link {

class ModuleLink;

class ExchangeLog {
public:
    // The exchanges kept: older ones are dropped as new ones start.
    static constexpr std::size_t kKeptExchanges = 16;
    // The bytes kept of one exchange; beyond them only their number is counted, so that a
    // module that never stops sending cannot fill the memory.
    static constexpr qsizetype kKeptBytes = 256 * 1024;

    // A new exchange starts now on the named port.
    void begin(const QString& port);
    void sent(const QByteArray& bytes);
    void received(const QByteArray& bytes);
    // A line the exchange reported; the last one is the exchange's outcome.
    void note(const QString& line);

    bool isEmpty() const { return exchanges_.empty(); }
    std::size_t size() const { return exchanges_.size(); }

    // The whole log as text, one event per line (long blocks over several lines of 16
    // bytes): the time since the exchange's start, the direction, the bytes in hexadecimal
    // and the printable ones as characters ("." for the others). The bytes of the SIM PIN
    // and the SMS access code, in the frames sent and in read replies, show as "**" and "*"
    // unless `includeCodes`; `maskedNote` then says so under the heading.
    QString text(const ExchangeLogTexts& texts, const QString& program, const QString& version,
                 const QDateTime& written, bool includeCodes = false,
                 const QString& maskedNote = {}) const;

private:
    enum class Kind { Sent, Received, Note };
    struct Event {
        qint64 nanoseconds;
        Kind kind;
        QByteArray bytes;
        QString line;
        QList<qsizetype> codeBytes; // positions in `bytes` of code characters
    };
    struct Exchange {
        int number = 0;
        QString port;
        QDateTime started;
        QElapsedTimer clock;
        std::vector<Event> events;
        qsizetype keptBytes = 0;
        qsizetype leftOutBytes = 0;
        QString outcome;
        qsizetype nextImageByte = -1; // of the next frame, while programming
        qsizetype replyByte = -1;     // position in the read reply of the next byte received
    };
    void addBytes(Kind kind, const QByteArray& bytes, QList<qsizetype> codeBytes);

    std::deque<Exchange> exchanges_;
    int started_ = 0;
};

// A serial port that records its exchanges in a log.
class RecordingSerialPort : public SerialLinkPort {
    Q_OBJECT
public:
    // `messages` and `log` must outlive the port.
    RecordingSerialPort(const PortMessages& messages, ExchangeLog& log, QObject* parent = nullptr);

    bool open(const QString& name) override;
    bool write(const QByteArray& bytes) override;

    ExchangeLog& log() { return log_; }

private:
    ExchangeLog& log_;
};

// Notes in the log every line the link reports (the information list's lines and its
// failures) and, in `doubtful`'s words, a read whose data fail the image's checks.
void recordOutcomes(ModuleLink& link, ExchangeLog& log, const QString& doubtful);

} // namespace zentaro::link
