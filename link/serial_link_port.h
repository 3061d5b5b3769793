// The line to the module on a real serial port: 115 200 bit/s, 8 data bits, no parity, one
// stop bit, no flow control, DTR and RTS inactive.
#pragma once

#include "link/link_port.h"
#include "link/port_messages.h"

#include <QSerialPort>

namespace zentaro::link {

class SerialLinkPort : public LinkPort {
    Q_OBJECT
public:
    // `messages` words the port's failures; it must outlive the port.
    explicit SerialLinkPort(const PortMessages& messages, QObject* parent = nullptr);
    ~SerialLinkPort() override;

    bool open(const QString& name) override;
    void close() override;
    void discardInput() override;
    bool isOpen() const override { return port_.isOpen(); }
    QString name() const override { return name_; }
    bool write(const QByteArray& bytes) override;
    QString errorString() const override { return error_; }

    // The device underneath, for diagnostics.
    QSerialPort* device() { return &port_; }

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);

    const PortMessages& messages_;
    QSerialPort port_;
    QString name_;
    QString error_;
    // Errors raised while the port is set up or taken down are expected on some devices
    // (a pseudo-terminal has no modem lines) and are not failures of the line.
    bool quiet_ = false;
};

} // namespace zentaro::link
