// What differs between platforms in naming serial ports and explaining their failures.
#pragma once

#include "link/port_messages.h"

#include <QSerialPort>
#include <QString>

class QSerialPortInfo;

namespace zentaro::link {

// The name users of the platform know a port by and type into the port list: COM3 on
// Windows, the device path such as /dev/ttyUSB0 elsewhere. QSerialPort accepts both.
QString userPortName(const QSerialPortInfo& port);

// Finds out why the port `name` would not open, after QSerialPort refused it with `error`
// and `reason`: the system's error number, whether another program holds the port (and which,
// where its lock file says so), and the system's words. Opens nothing that another program
// holds.
OpenFailure diagnoseOpenFailure(const QString& name, QSerialPort::SerialPortError error,
                                const QString& reason);

// Whether the system's words for a failure of an open port are what a device that went away
// leaves behind ("Input/output error", "Broken pipe", "Inappropriate ioctl for device", or
// a leftover "Unknown error"), which say nothing true about what happened.
bool isHangUpReason(const QString& reason);

// What a system error number from opening a device means to the user.
OpenFailure::Cause openFailureCause(int systemError);

} // namespace zentaro::link
