#include "link/port_platform.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSerialPortInfo>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace zentaro::link {

namespace {

// The device a name given to QSerialPort stands for: a path as it is, a bare name in /dev.
QString devicePath(const QString& name) {
    return name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
}

// The process that holds the port's lock file, or 0. Serial-port programs on Unix mark a port
// in use with a file "LCK..NAME" in one of the system's lock folders, NAME being the device's
// path below /dev with "/" as "_"; Qt's serial port does so too.
qint64 lockOwner(const QString& path) {
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString lockName = QStringLiteral("LCK..") + name;
    const QStringList folders = {
        QStringLiteral("/var/lock"),
        QStringLiteral("/etc/locks"),
        QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"),
        QStringLiteral("/tmp"),
        QStringLiteral("/var/tmp"),
        QStringLiteral("/var/lock/lockdev"),
        QStringLiteral("/run/lock"),
        QStandardPaths::writableLocation(QStandardPaths::TempLocation),
    };
    for (const QString& folder : folders) {
        const QString file = QDir(folder).filePath(lockName);
        if (!QFileInfo::exists(file))
            continue;
        qint64 pid = 0;
        QString host;
        QString app;
        if (!QLockFile(file).getLockInfo(&pid, &host, &app) || pid <= 0)
            continue;
        // A lock left behind by a process that has ended holds nothing.
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM)
            return pid;
    }
    return 0;
}

// The error number the system gives for opening the device now, or 0 when it opens. The
// device is closed again at once.
int probeOpen(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    termios settings{};
    const int error = ::tcgetattr(fd, &settings) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace

QString userPortName(const QSerialPortInfo& port) {
    return port.systemLocation();
}

OpenFailure::Cause openFailureCause(int systemError) {
    switch (systemError) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return OpenFailure::Cause::NotFound;
    case EBUSY:
        return OpenFailure::Cause::InUse;
    case EACCES:
    case EPERM:
        return OpenFailure::Cause::NoPermission;
    default:
        return OpenFailure::Cause::Other;
    }
}

OpenFailure diagnoseOpenFailure(const QString& name, QSerialPort::SerialPortError error,
                                const QString& reason) {
    OpenFailure f;
    f.port = name;
    f.reason = reason;
    const QString path = devicePath(name);
    // A port that another program has locked is not touched, not even to ask the system.
    if (const qint64 owner = lockOwner(path); owner > 0) {
        f.cause = OpenFailure::Cause::InUse;
        f.ownerPid = owner;
        f.systemError = EBUSY;
        return f;
    }
    f.systemError = probeOpen(path);
    if (f.systemError == 0) {
        // It opens now: the failure lay in what QSerialPort did around opening it. Refused
        // although the system lets us open it means a lock of another program's.
        switch (error) {
        case QSerialPort::DeviceNotFoundError:
            f.systemError = ENOENT;
            break;
        case QSerialPort::PermissionError:
            f.systemError = EBUSY;
            break;
        default:
            f.systemError = EIO;
            break;
        }
    }
    f.cause = openFailureCause(f.systemError);
#if defined(Q_OS_LINUX)
    f.groupAdvice = f.cause == OpenFailure::Cause::NoPermission;
#endif
    return f;
}

bool isHangUpReason(const QString& reason) {
    if (reason.isEmpty() || reason == QLatin1String("Unknown error") ||
        reason == QLatin1String("No error"))
        return true;
    for (const int error : {EIO, EPIPE, ENXIO, ENODEV, ENOTTY, EBADF})
        if (reason == QString::fromLocal8Bit(std::strerror(error)))
            return true;
    return false;
}

} // namespace zentaro::link
