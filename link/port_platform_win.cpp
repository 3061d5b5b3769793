#include "link/port_platform.h"

#include <QSerialPortInfo>

#include <windows.h>

namespace zentaro::link {

namespace {

// The error number Windows gives for opening the port now, or 0 when it opens. The port is
// closed again at once.
DWORD probeOpen(const QString& name) {
    QString device = name;
    if (!device.startsWith(QLatin1String("\\\\.\\")))
        device.prepend(QLatin1String("\\\\.\\"));
    const HANDLE handle =
        ::CreateFileW(reinterpret_cast<LPCWSTR>(device.utf16()), GENERIC_READ | GENERIC_WRITE, 0,
                      nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    ::CloseHandle(handle);
    return 0;
}

} // namespace

QString userPortName(const QSerialPortInfo& port) {
    return port.portName();
}

OpenFailure::Cause openFailureCause(int systemError) {
    switch (DWORD(systemError)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return OpenFailure::Cause::NotFound;
    // Windows opens a serial port for one program at a time and refuses the others access.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
        return OpenFailure::Cause::InUse;
    default:
        return OpenFailure::Cause::Other;
    }
}

OpenFailure diagnoseOpenFailure(const QString& name, QSerialPort::SerialPortError error,
                                const QString& reason) {
    OpenFailure f;
    f.port = name;
    f.reason = reason;
    DWORD code = probeOpen(name);
    if (code == 0) {
        // It opens now: the failure lay in setting the port up.
        code = error == QSerialPort::DeviceNotFoundError ? ERROR_FILE_NOT_FOUND
               : error == QSerialPort::PermissionError   ? ERROR_ACCESS_DENIED
                                                         : ERROR_GEN_FAILURE;
    }
    f.systemError = int(code);
    f.cause = openFailureCause(f.systemError);
    return f;
}

bool isHangUpReason(const QString& reason) {
    return reason.isEmpty() || reason == QLatin1String("Unknown error") ||
           reason == QLatin1String("No error");
}

} // namespace zentaro::link
