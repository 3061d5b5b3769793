#include "link/port_platform.h"

#include <QSerialPortInfo>

namespace zentaro::link {

QString userPortName(const QSerialPortInfo& port) {
    return port.systemLocation();
}

QString openFailureHint(QSerialPort::SerialPortError error) {
#if defined(Q_OS_LINUX)
    if (error == QSerialPort::PermissionError)
        return QStringLiteral("Serial ports belong to the group \"dialout\": add your user to it "
                              "(sudo usermod -aG dialout $USER) and log in again.");
#else
    Q_UNUSED(error);
#endif
    return {};
}

} // namespace zentaro::link
