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
    if (reader_)
        reader_->wait();
}

void ProgramServices::expectPorts(std::function<void()> late) {
    late_ = std::move(late);
    asked_ = false;
    expected_ = true;
}

void ProgramServices::readPorts(QThread::Priority priority) {
    if (!expected_ || reader_)
        return;
    auto promise = std::make_shared<std::promise<QStringList>>();
    ports_ = promise->get_future();
    reader_.reset(QThread::create([this, promise] {
        try {
            promise->set_value(list_());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
        QMetaObject::invokeMethod(
            &receiver_, [this] { arrived(); }, Qt::QueuedConnection);
    }));
    reader_->start(priority);
}

void ProgramServices::startListingPorts(std::function<void()> late) {
    expectPorts(std::move(late));
    readPorts();
}

QStringList ProgramServices::serialPorts() {
    if (!expected_)
        return list_();
    if (!asked_ && !portsWaiting()) {
        asked_ = true; // `late_` tells when the list is there
        return {};
    }
    // Asked again before the list came: the answer cannot wait for a thread not yet begun.
    readPorts();
    expected_ = false;
    return ports_.get();
}

bool ProgramServices::portsWaiting() const {
    return ports_.valid() && ports_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void ProgramServices::arrived() {
    // Nothing to do when the list was taken already.
    if (asked_ && expected_ && late_)
        late_();
}

} // namespace zentaro
