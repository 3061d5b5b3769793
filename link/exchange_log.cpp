/*
 * Keeps a byte-level record of the latest exchanges and renders it as text. begin opens a new
 * exchange and drops the oldest once kKeptExchanges are held. sent and received add timed events,
 * and note adds the reported lines. sent and received also follow where image bytes fall in frames
 * and read replies, so that text can mask those positions. Only the last exchange is ever updated.
 * RecordingSerialPort calls begin on each open and sent on each write, and forwards each received
 * block; recordOutcomes routes a ModuleLink's reports into note.
 */
#include "link/exchange_log.h"

#include "link/link_frames.h"
#include "link/module_link.h"

namespace zentaro::link {

namespace {

constexpr qsizetype kBytesPerLine = 16;

QString words(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString timeText(qint64 nanoseconds) {
    return QStringLiteral("%1 ms").arg(double(nanoseconds) / 1e6, 12, 'f', 3);
}

// `hidden`: positions in `bytes` shown as "**" and "*".
QString hexAndPrintable(const QByteArray& bytes, const QList<qsizetype>& hidden) {
    QString hex, printable;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (hidden.contains(i)) {
            hex += QStringLiteral("** ");
            printable += QLatin1Char('*');
            continue;
        }
        const char c = bytes[i];
        const auto b = static_cast<unsigned char>(c);
        hex += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        printable += b >= 0x20 && b < 0x7F ? QChar(c) : QChar(u'.');
    }
    // The hex column is padded to 48 characters (16 bytes of "XX "), so the printable column of a
    // short last line lines up with the full lines above it.
    return hex.leftJustified(int(kBytesPerLine) * 3) + QLatin1Char(' ') + printable;
}

} // namespace

void ExchangeLog::begin(const QString& port) {
    // Dropping the oldest before adding keeps the deque at kKeptExchanges at most.
    if (exchanges_.size() == kKeptExchanges)
        exchanges_.pop_front();
    Exchange& e = exchanges_.emplace_back();
    // The count goes on across dropped exchanges, so the seventeenth exchange is still headed 17
    // after the first has gone.
    e.number = ++started_;
    e.port = port;
    e.started = QDateTime::currentDateTime();
    e.clock.start();
}

void ExchangeLog::addBytes(Kind kind, const QByteArray& bytes, QList<qsizetype> codeBytes) {
    // Bytes arriving before any begin belong to no exchange and are not logged.
    if (exchanges_.empty() || bytes.isEmpty())
        return;
    Exchange& e = exchanges_.back();
    // Say keptBytes is 262140 and a 10-byte block arrives: room is 4, so 4 bytes are kept and 6
    // are counted as left out. Every later block only adds to the count.
    const qsizetype room = std::max<qsizetype>(0, kKeptBytes - e.keptBytes);
    const qsizetype kept = std::min(room, bytes.size());
    if (kept > 0)
        e.events.push_back(
            {e.clock.nsecsElapsed(), kind, bytes.first(kept), {}, std::move(codeBytes)});
    e.keptBytes += kept;
    e.leftOutBytes += bytes.size() - kept;
}

void ExchangeLog::sent(const QByteArray& bytes) {
    QList<qsizetype> codes;
    if (!exchanges_.empty()) {
        // Where the image's bytes are: in the frames after "*2*1", and in the reply to "*3*1"
        // (image byte i is reply byte i + 1).
        Exchange& e = exchanges_.back();
        if (bytes == kStartProgramming) {
            e.nextImageByte = 0;
            e.replyByte = -1;
        } else if (bytes == kReadMemory) {
            e.replyByte = 0;
            e.nextImageByte = -1;
        } else if (bytes.startsWith("*0") && bytes.endsWith(kStopString) && e.nextImageByte >= 0) {
            const qsizetype payload = bytes.size() - 4;
            for (qsizetype k = 0; k < payload; ++k)
                if (IsCodeByte(std::size_t(e.nextImageByte + k)))
                    codes.append(2 + k);
            e.nextImageByte += payload;
        }
    }
    addBytes(Kind::Sent, bytes, std::move(codes));
}

void ExchangeLog::received(const QByteArray& bytes) {
    QList<qsizetype> codes;
    if (!exchanges_.empty() && exchanges_.back().replyByte >= 0) {
        Exchange& e = exchanges_.back();
        for (qsizetype k = 0; k < bytes.size(); ++k) {
            // replyByte counts the reply bytes already received, and reply byte 0 is the leading
            // byte. So with replyByte 0, byte 3 of the first block is image byte 2.
            const qsizetype image = e.replyByte + k - 1;
            if (image >= 0 && IsCodeByte(std::size_t(image)))
                codes.append(k);
        }
        // Past the memory bytes nothing more is a code.
        e.replyByte = std::min<qsizetype>(e.replyByte + bytes.size(), kReadImageBytes + 2);
    }
    addBytes(Kind::Received, bytes, std::move(codes));
}

void ExchangeLog::note(const QString& line) {
    if (exchanges_.empty())
        return;
    Exchange& e = exchanges_.back();
    // A note event carries no bytes. The outcome is overwritten on each note, so the exchange's
    // last note becomes its outcome.
    e.events.push_back({e.clock.nsecsElapsed(), Kind::Note, {}, line, {}});
    e.outcome = line;
}

QString ExchangeLog::text(const ExchangeLogTexts& t, const QString& program, const QString& version,
                          const QDateTime& written, bool includeCodes,
                          const QString& maskedNote) const {
    const QString dateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QString out;
    out += words(t.heading) + QLatin1Char('\n');
    out += words(t.program) + QStringLiteral(": ") + program + QLatin1Char('\n');
    out += words(t.version) + QStringLiteral(": ") + version + QLatin1Char('\n');
    out +=
        words(t.written) + QStringLiteral(": ") + written.toString(dateFormat) + QLatin1Char('\n');
    out += words(t.legend) + QLatin1Char('\n');
    if (!includeCodes && !maskedNote.isEmpty())
        out += maskedNote + QLatin1Char('\n');
    if (exchanges_.empty())
        return out + QLatin1Char('\n') + words(t.noExchanges) + QLatin1Char('\n');

    // The blank is as wide as the time column, so continuation lines of a long block start under
    // the first line's hex.
    const QString blank(timeText(0).size(), QLatin1Char(' '));
    for (const Exchange& e : exchanges_) {
        out += QStringLiteral("\n== %1 %2 ==\n").arg(words(t.exchange)).arg(e.number);
        out += words(t.port) + QStringLiteral(": ") + e.port + QLatin1Char('\n');
        out += words(t.started) + QStringLiteral(": ") +
               e.started.toString(dateFormat + QStringLiteral(".zzz")) + QLatin1Char('\n');
        out += words(t.outcome) + QStringLiteral(": ") +
               (e.outcome.isEmpty() ? words(t.unfinished) : e.outcome) + QLatin1Char('\n');
        for (const Event& ev : e.events) {
            const QString time = timeText(ev.nanoseconds);
            if (ev.kind == Kind::Note) {
                out += time + QStringLiteral(" ==  ") + ev.line + QLatin1Char('\n');
                continue;
            }
            // Code positions are relative to the whole block and are turned into positions within
            // the 16-byte line starting at `from`. For example, code byte 18 becomes position 2 of
            // the line that starts at 16.
            const auto hiddenIn = [&](qsizetype from) {
                QList<qsizetype> hidden;
                if (!includeCodes)
                    for (const qsizetype i : ev.codeBytes)
                        if (i >= from && i < from + kBytesPerLine)
                            hidden.append(i - from);
                return hidden;
            };
            const QString arrow =
                ev.kind == Kind::Sent ? QStringLiteral(" ->  ") : QStringLiteral(" <-  ");
            // A 40-byte block gives lines starting at 0, 16 and 32. Only the first carries the
            // time and the arrow.
            for (qsizetype at = 0; at < ev.bytes.size(); at += kBytesPerLine)
                out += (at == 0 ? time + arrow : blank + QStringLiteral("     ")) +
                       hexAndPrintable(ev.bytes.mid(at, kBytesPerLine), hiddenIn(at)) +
                       QLatin1Char('\n');
        }
        if (e.leftOutBytes > 0)
            out += words(t.leftOut).arg(e.leftOutBytes) + QLatin1Char('\n');
    }
    return out;
}

RecordingSerialPort::RecordingSerialPort(const PortMessages& messages, ExchangeLog& log,
                                         QObject* parent)
    : SerialLinkPort(messages, parent), log_(log) {
    // Connected before any exchange connects, so a block is in the log before it is handled.
    connect(this, &LinkPort::received, this,
            [this](const QByteArray& block) { log_.received(block); });
}

bool RecordingSerialPort::open(const QString& name) {
    // begin comes before the open, so an open that fails still appears as an exchange with its
    // port.
    log_.begin(name);
    return SerialLinkPort::open(name);
}

bool RecordingSerialPort::write(const QByteArray& bytes) {
    // The bytes are logged before writing, so a write that fails still shows what was attempted.
    log_.sent(bytes);
    return SerialLinkPort::write(bytes);
}

// The connections use the link as context and capture the log by reference, so the log must
// outlive the link.
void recordOutcomes(ModuleLink& link, ExchangeLog& log, const QString& doubtful) {
    QObject::connect(&link, &ModuleLink::lineAppended, &link,
                     [&log](const QString& line) { log.note(line); });
    QObject::connect(&link, &ModuleLink::failed, &link,
                     [&log](const QString& message) { log.note(message); });
    QObject::connect(&link, &ModuleLink::imageReadDoubtful, &link,
                     [&log, doubtful] { log.note(doubtful); });
}

} // namespace zentaro::link
