#include "link/serial_link_port.h"

#include "link/port_platform.h"

namespace zentaro::link {

SerialLinkPort::SerialLinkPort(const PortMessages& messages, QObject* parent)
    : LinkPort(parent), messages_(messages) {
    connect(&port_, &QSerialPort::readyRead, this, &SerialLinkPort::onReadyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialLinkPort::onError);
}

SerialLinkPort::~SerialLinkPort() {
    quiet_ = true;
    if (port_.isOpen())
        port_.close();
}

bool SerialLinkPort::open(const QString& name) {
    if (port_.isOpen()) {
        if (name == name_)
            return true;
        close();
    }
    quiet_ = true;
    port_.setPortName(name);
    port_.setBaudRate(QSerialPort::Baud115200);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        error_ =
            messages_.openFailed(diagnoseOpenFailure(name, port_.error(), port_.errorString()));
        port_.clearError();
        quiet_ = false;
        return false;
    }
    // The module does not use the modem lines. A pseudo-terminal refuses both calls, which
    // does not matter.
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    port_.clearError();
    quiet_ = false;
    name_ = name;
    return true;
}

void SerialLinkPort::close() {
    if (!port_.isOpen())
        return;
    quiet_ = true;
    port_.clear();
    port_.close();
    port_.clearError();
    quiet_ = false;
}

void SerialLinkPort::discardInput() {
    // Both the driver's buffer and what the port object has read ahead.
    if (port_.isOpen())
        port_.clear(QSerialPort::Input);
}

bool SerialLinkPort::write(const QByteArray& bytes) {
    if (!port_.isOpen()) {
        error_ = messages_.notOpen(name_);
        return false;
    }
    if (port_.write(bytes) != bytes.size()) {
        error_ = messages_.writeFailed(name_, port_.errorString());
        return false;
    }
    // Start sending now rather than when the event loop next runs.
    port_.flush();
    return true;
}

void SerialLinkPort::onReadyRead() {
    const QByteArray block = port_.readAll();
    if (!block.isEmpty())
        emit received(block);
}

void SerialLinkPort::onError(QSerialPort::SerialPortError error) {
    if (quiet_ || !port_.isOpen())
        return;
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError &&
        error != QSerialPort::WriteError)
        return;
    // A device that went away (an unplugged adapter, a pseudo-terminal closed at the far end)
    // keeps raising these errors as fast as they can be handled while the port stays open.
    // The system's words then are whatever the last call left ("Inappropriate ioctl for
    // device", "Unknown error"): they are given only when they tell something else.
    const QString reason = port_.errorString();
    error_ = messages_.deviceLost(
        name_, error == QSerialPort::ResourceError || isHangUpReason(reason) ? QString() : reason);
    close();
    emit failed(error_);
}

} // namespace zentaro::link
