// The desktop's services as the program uses them, with the serial ports read ahead.
#pragma once

#include "editor/services.h"

#include <QObject>
#include <QStringList>
#include <QThread>

#include <functional>
#include <future>
#include <memory>

namespace zentaro {

// Lists the serial ports on a thread of their own, so that the main window, which asks for them
// while it is being built, need not wait for the system. Should the list not be ready when the
// window asks, the window gets an empty one for now (its port field keeps what it shows) and
// `late` is called, on the window's thread, as soon as the list is there; the next ask takes
// it. Later asks (the refresh button) read the system anew.
class ProgramServices : public Services {
public:
    using Lister = std::function<QStringList()>;

    // `list` reads the system's ports; by default link::ListSerialPorts.
    explicit ProgramServices(Lister list = {});
    ~ProgramServices() override;

    // The ports are to be read ahead, now or by readPorts() later; `late` is what to do should
    // they come after the window asked.
    void expectPorts(std::function<void()> late);
    // Starts reading the expected ports on a thread of the given priority, unless that has
    // begun already.
    void readPorts(QThread::Priority priority = QThread::InheritPriority);
    // Both at once.
    void startListingPorts(std::function<void()> late);

    QStringList serialPorts() override;

    // Whether the ports read ahead are there, waiting to be taken.
    bool portsWaiting() const;

private:
    void arrived();

    Lister list_;
    std::function<void()> late_;
    std::future<QStringList> ports_;
    std::unique_ptr<QThread> reader_;
    bool expected_ = false; // read ahead and not yet taken
    bool asked_ = false;
    QObject receiver_; // takes the arrival on the window's thread
};

} // namespace zentaro
