#include "app/program_services.h"

#include "link/port_tools.h"

#include <chrono>

namespace zentaro {

ProgramServices::ProgramServices(Lister list) : list_(std::move(list)) {
    if (!list_)
        list_ = [] {
            QStringList ports;
            link::ListSerialPorts(ports);
            return ports;
        };
}

ProgramServices::~ProgramServices() {
    // The thread must not outlive the object it reports to.
    if (ports_.valid())
        ports_.wait();
}

void ProgramServices::startListingPorts(std::function<void()> late) {
    late_ = std::move(late);
    asked_ = false;
    ports_ = std::async(std::launch::async, [this] {
        QStringList ports = list_();
        QMetaObject::invokeMethod(
            &receiver_, [this] { arrived(); }, Qt::QueuedConnection);
        return ports;
    });
}

QStringList ProgramServices::serialPorts() {
    if (!ports_.valid())
        return list_();
    if (!asked_ && !portsWaiting()) {
        asked_ = true; // `late_` tells when the list is there
        return {};
    }
    return ports_.get();
}

bool ProgramServices::portsWaiting() const {
    return ports_.valid() && ports_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void ProgramServices::arrived() {
    // Nothing to do when the list was taken already.
    if (asked_ && ports_.valid() && late_)
        late_();
}

} // namespace zentaro
