/*
 * Puts port failures into words from the program's message table: each text is read as UTF-8 and
 * filled in with arg(), and an open failure is built as a list of lines joined with newlines.
 */
#include "link/port_messages.h"

#include "edition/edition.h"

#include <QStringList>

namespace zentaro::link {

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

QString EditionPortMessages::openFailed(const OpenFailure& failure) const {
    // Every cause starts with the same two lines: the system's error number, then the port's name.
    QStringList lines{text(texts_.portOpenFailed).arg(failure.systemError),
                      text(texts_.portName).arg(failure.port)};
    switch (failure.cause) {
    case OpenFailure::Cause::InUse:
        // The system's words for a held lock speak of permissions, which misleads.
        lines << (failure.ownerPid > 0 ? text(texts_.portInUseBy).arg(failure.ownerPid)
                                       : text(texts_.portInUse))
              << text(texts_.portInUseAdvice);
        break;
    case OpenFailure::Cause::NoPermission:
        lines << text(texts_.systemReason).arg(failure.reason);
        if (failure.groupAdvice)
            lines << text(texts_.portGroupAdvice);
        break;
    case OpenFailure::Cause::NotFound:
    // NotFound and Other add only the system's reason, with no advice.
    case OpenFailure::Cause::Other:
        lines << text(texts_.systemReason).arg(failure.reason);
        break;
    }
    return lines.join(QLatin1Char('\n'));
}

QString EditionPortMessages::deviceLost(const QString& port, const QString& reason) const {
    // Without the system's words the message is the lost-port line alone; otherwise the reason
    // follows on a line of its own.
    if (reason.isEmpty())
        return text(texts_.portLost).arg(port);
    return text(texts_.portLost).arg(port) + QLatin1Char('\n') +
           text(texts_.systemReason).arg(reason);
}

QString EditionPortMessages::writeFailed(const QString& port, const QString& reason) const {
    return text(texts_.portWriteFailed).arg(port, reason);
}

QString EditionPortMessages::notOpen(const QString& port) const {
    return text(texts_.portNotOpen).arg(port);
}

} // namespace zentaro::link
