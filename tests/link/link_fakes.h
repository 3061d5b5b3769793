// A port fed with byte strings, a watch run by hand, and a model of the information list; and
// what the link tests share: the texts the link reports in, and an image's bytes.
#pragma once

#include "edition/edition.h"
#include "link/link_port.h"
#include "link/module_link.h"
#include "link/reply_watch.h"
#include "settings/eprom_image.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zentaro::link::testing {

inline const ProgramTexts& texts() {
    return editionPl().texts;
}

inline QString t(const char* utf8) {
    return QString::fromUtf8(utf8);
}

inline QByteArray bytes(const EpromImage& image, int from, int count) {
    return QByteArray(reinterpret_cast<const char*>(image.data()) + from, count);
}

class FakePort : public LinkPort {
    Q_OBJECT
public:
    bool open(const QString& name) override {
        if (open_ && name == name_)
            return true;
        if (open_)
            close();
        if (!openError.isEmpty()) {
            error_ = openError;
            return false;
        }
        open_ = true;
        name_ = name;
        ++opens;
        return true;
    }
    void close() override {
        if (!open_)
            return;
        ++closes;
        open_ = false;
        pending.clear();
    }
    void discardInput() override {
        if (!open_)
            return;
        ++discards;
        pending.clear();
    }
    bool isOpen() const override { return open_; }
    QString name() const override { return name_; }
    bool write(const QByteArray& bytes) override {
        if (!open_ || writesBeforeFailure == 0) {
            error_ = QStringLiteral("write failed");
            return false;
        }
        if (writesBeforeFailure > 0)
            --writesBeforeFailure;
        writes.append(bytes);
        // As a serial port whose flush fails: the bytes were taken, the device is gone.
        if (writesBeforeBreakdown == 0) {
            writesBeforeBreakdown = -1;
            breakDown(QStringLiteral("device gone while writing"));
        } else if (writesBeforeBreakdown > 0) {
            --writesBeforeBreakdown;
        }
        return true;
    }
    QString errorString() const override { return error_; }

    // Bytes from the module, one received block each.
    void deliver(const QByteArray& block) { emit received(block); }
    // Bytes that have reached the device but wait in its driver until deliverPending(), as
    // a reply that came after the program that asked for it had ended. Closing drops them.
    void queue(const QByteArray& block) { pending.append(block); }
    void deliverPending() {
        while (open_ && !pending.isEmpty())
            deliver(pending.takeFirst());
    }
    void breakDown(const QString& message) {
        close();
        emit failed(message);
    }

    QString openError;
    int writesBeforeFailure = -1; // -1: writes never fail
    // The write this many writes from now is taken but the device breaks down inside it, as
    // when flushing fails; -1: never.
    int writesBeforeBreakdown = -1;
    QList<QByteArray> writes;
    QList<QByteArray> pending;
    int opens = 0;
    int closes = 0;
    int discards = 0;

private:
    bool open_ = false;
    QString name_;
    QString error_;
};

class ManualWatch : public ReplyWatch {
    Q_OBJECT
public:
    void enable() override {
        if (!running_)
            ++starts;
        running_ = true;
    }
    void disable() override { running_ = false; }
    bool isEnabled() const override { return running_; }
    void runOut() { emit expired(); }

    int starts = 0; // times the count began from zero

private:
    bool running_ = false;
};

// The wait for a quiet line, ended by hand.
class ManualQuiet : public LineQuiet {
    Q_OBJECT
public:
    void begin() override {
        waiting_ = true;
        ++begins;
    }
    void activity() override { ++activities; }
    void stop() override { waiting_ = false; }
    bool isWaiting() const override { return waiting_; }
    // The line has been quiet long enough.
    void settle() {
        if (!waiting_)
            return;
        waiting_ = false;
        emit settled();
    }

    int begins = 0;
    int activities = 0;

private:
    bool waiting_ = false;
};

// What a window would show and do with the link's reports.
struct LinkObserver {
    explicit LinkObserver(ModuleLink& link) {
        // Data that fail the image's checks go on as any other read unless a test says no.
        QObject::connect(&link, &ModuleLink::imageReadDoubtful, [this, &link] {
            ++doubtful;
            events.append(QStringLiteral("doubtful"));
            if (acceptDoubtful)
                link.acceptReadImage();
        });
        QObject::connect(&link, &ModuleLink::programmingBrokeOff, [this] {
            ++brokeOff;
            events.append(QStringLiteral("broke off"));
        });
        QObject::connect(&link, &ModuleLink::programmingUnconfirmed, [this] {
            ++unconfirmed;
            events.append(QStringLiteral("unconfirmed"));
        });
        QObject::connect(&link, &ModuleLink::lineAppended, [this](const QString& t) {
            lines.append(t);
            events.append(QStringLiteral("line ") + t);
        });
        QObject::connect(&link, &ModuleLink::progressLineAppended, [this](const QString& t) {
            progressIndex = int(lines.size());
            lines.append(t);
            events.append(QStringLiteral("progress ") + t);
        });
        QObject::connect(&link, &ModuleLink::progressLineReplaced, [this](const QString& t) {
            lines[progressIndex] = t;
            replacements.append(t);
        });
        QObject::connect(&link, &ModuleLink::busyChanged, [this](bool b) { busy.append(b); });
        QObject::connect(&link, &ModuleLink::programmingCompleted, [this] { ++completed; });
        QObject::connect(&link, &ModuleLink::timedOut, [this] { ++timeOuts; });
        QObject::connect(&link, &ModuleLink::failed,
                         [this](const QString& m) { errors.append(m); });
        QObject::connect(&link, &ModuleLink::imageRead, [this](const zentaro::EpromImage& image) {
            images.append(image);
            linesWhenImageCame = lines;
        });
    }

    QStringList lines;        // the information list
    QStringList events;       // appended lines in order, kind first
    QStringList replacements; // texts put into the progress line
    int progressIndex = -1;
    QList<bool> busy;
    int completed = 0;
    int timeOuts = 0;
    QStringList errors;
    QList<zentaro::EpromImage> images; // copies, as each read left the image
    QStringList linesWhenImageCame;
    int doubtful = 0;           // reads whose image failed its checks
    bool acceptDoubtful = true; // such reads are then accepted
    int brokeOff = 0;           // programming runs cut short by the port
    int unconfirmed = 0;        // programming runs whose replies were out of step
};

} // namespace zentaro::link::testing
