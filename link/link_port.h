// The line to the module as the exchanges see it. The product uses a serial port; tests use
// a port fed with byte strings.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace zentaro::link {

class LinkPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the device called name. A port already open under that name stays open as it is;
    // one open under another name is closed first. False, with errorString(), on failure.
    virtual bool open(const QString& name) = 0;

    // Drops what is waiting in either direction and closes; nothing happens when closed.
    virtual void close() = 0;

    // Drops whatever the module sent that has not been delivered yet: replies that belong to
    // an earlier exchange. Nothing happens when closed.
    virtual void discardInput() = 0;

    virtual bool isOpen() const = 0;
    virtual QString name() const = 0;

    // Sends all bytes in one write. False, with errorString(), when they cannot be sent.
    virtual bool write(const QByteArray& bytes) = 0;

    virtual QString errorString() const = 0;

signals:
    // Bytes arrived. Delivered from the event loop, never from inside open, write or close.
    void received(const QByteArray& block);

    // The open device stopped working (unplugged, closed at the far end). The port has been
    // closed before this is sent, and it is sent once per failure. It may be sent from inside
    // write, when the bytes were taken but could not go out.
    void failed(const QString& message);
};

} // namespace zentaro::link
