// What differs between platforms in naming serial ports and explaining their failures.
#pragma once

#include <QSerialPort>
#include <QString>

class QSerialPortInfo;

namespace zentaro::link {

// The name users of the platform know a port by and type into the port list: COM3 on
// Windows, the device path such as /dev/ttyUSB0 elsewhere. QSerialPort accepts both.
QString userPortName(const QSerialPortInfo& port);

// A sentence that helps the user past an open failure, or an empty text.
QString openFailureHint(QSerialPort::SerialPortError error);

} // namespace zentaro::link
