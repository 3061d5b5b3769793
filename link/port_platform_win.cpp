#include "link/port_platform.h"

#include <QSerialPortInfo>

namespace zentaro::link {

QString userPortName(const QSerialPortInfo& port) {
    return port.portName();
}

QString openFailureHint(QSerialPort::SerialPortError error) {
    if (error == QSerialPort::PermissionError)
        return QStringLiteral("The port may be in use by another program.");
    return {};
}

} // namespace zentaro::link
