// What the serial port tells the user when it fails, and the wording of it. The port finds out
// what went wrong; a PortMessages puts it into words, the window's in its program's language,
// the command-line tool's in its own.
#pragma once

#include <QString>

namespace zentaro {
struct MessageTexts;
}

namespace zentaro::link {

// Why a port would not open.
struct OpenFailure {
    enum class Cause {
        NotFound,     // no device of that name
        InUse,        // another program holds it
        NoPermission, // the user may not open it
        Other,
    };

    QString port;
    Cause cause = Cause::Other;
    int systemError = 0;      // the system's error number: errno, or GetLastError() on Windows
    qint64 ownerPid = 0;      // for InUse: the process that holds the port's lock, 0 when unknown
    QString reason;           // the system's own words for it
    bool groupAdvice = false; // for NoPermission: the port's group gives access (Linux)
};

class PortMessages {
public:
    virtual ~PortMessages() = default;

    virtual QString openFailed(const OpenFailure& failure) const = 0;
    // The device went away while the port was open; `reason` is the system's words, empty
    // when they would not tell what happened.
    virtual QString deviceLost(const QString& port, const QString& reason) const = 0;
    virtual QString writeFailed(const QString& port, const QString& reason) const = 0;
    virtual QString notOpen(const QString& port) const = 0;
};

// The window's wording, from its program's message table: the first line of an open failure
// as the program has always shown it, with the system's error number, then the port's name,
// the reason and the advice on lines of their own.
class EditionPortMessages : public PortMessages {
public:
    explicit EditionPortMessages(const MessageTexts& texts) : texts_(texts) {}

    QString openFailed(const OpenFailure& failure) const override;
    QString deviceLost(const QString& port, const QString& reason) const override;
    QString writeFailed(const QString& port, const QString& reason) const override;
    QString notOpen(const QString& port) const override;

private:
    const MessageTexts& texts_;
};

} // namespace zentaro::link
