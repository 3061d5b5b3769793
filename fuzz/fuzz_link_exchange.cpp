// The programming and reading exchanges through the fake port, driven by the input: clicks
// as the window allows them, reply bytes in any chunks, whole replies now and then so that
// exchanges get far, port faults, the line falling quiet and the watch running out. After every
// step the watch runs exactly while an exchange waits, no progress shows for a programming run that
// has ended, and an exchange that stopped waiting has said how it ended: completed, read (its data
// passing the image's checks or not), timed out or failed. When the input is used up, the watch
// ends whatever still waits.
#include "link/module_link.h"
#include "tests/link/link_fakes.h"

#include <cstdint>
#include <cstdlib>

using namespace zentaro;
using namespace zentaro::link;
using namespace zentaro::link::testing;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    bool empty() const { return p_ == end_; }
    std::uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    QByteArray bytes(std::size_t n) {
        n = std::min<std::size_t>(n, std::size_t(end_ - p_));
        QByteArray b(reinterpret_cast<const char*>(p_), qsizetype(n));
        p_ += n;
        return b;
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

struct Ends {
    int completed = 0;
    int images = 0;
    int timeOuts = 0;
    int failures = 0;
};

bool programming(const ModuleLink& link) {
    return link.programState() != ProgramState::psIdle;
}
bool reading(const ModuleLink& link) {
    return link.readState() == ReadState::rsReading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FakePort port;
    ManualWatch watch;
    EpromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = std::uint8_t(i * 37 + 11);
    ModuleLink link(port, watch, editionPl().texts, image);
    ManualQuiet quiet;
    link.setLineQuiet(&quiet);
    Ends ends;
    QList<bool> busy;
    QObject::connect(&link, &ModuleLink::programmingCompleted, [&] { ++ends.completed; });
    QObject::connect(&link, &ModuleLink::imageRead, [&] { ++ends.images; });
    // A reply whose data fail the image's checks ends the read too; the receiver decides later.
    QObject::connect(&link, &ModuleLink::imageReadDoubtful, [&] { ++ends.images; });
    QObject::connect(&link, &ModuleLink::timedOut, [&] { ++ends.timeOuts; });
    QObject::connect(&link, &ModuleLink::failed, [&] { ++ends.failures; });
    // A run whose replies were out of step ends as a failure does.
    QObject::connect(&link, &ModuleLink::programmingUnconfirmed, [&] { ++ends.failures; });
    QObject::connect(&link, &ModuleLink::busyChanged, [&](bool b) { busy.append(b); });
    QObject::connect(&link, &ModuleLink::progressLineReplaced, [&] { check(programming(link)); });

    const auto invariants = [&] {
        check(watch.isEnabled() == (programming(link) || reading(link)));
        check(programming(link) == (!busy.isEmpty() && busy.last()));
        check(link.receivedBytes().size() <= 1 + 1700 + 1);
    };

    Input in(data, size);
    const QString names[] = {QStringLiteral("COM1"), QStringLiteral("COM2")};
    while (!in.empty()) {
        const bool wasProgramming = programming(link);
        const bool wasReading = reading(link);
        const Ends before = ends;
        const std::uint8_t op = in.byte();
        bool started = false;
        switch (op % 13) {
        case 0: // "programuj": the window allows it only when no programming runs
            if (!wasProgramming) {
                link.startProgramming(names[in.byte() & 1]);
                started = true;
            }
            break;
        case 1: // "Odczyt ustawień.": disabled while programming runs
            if (!wasProgramming) {
                link.startReading(names[in.byte() & 1]);
                started = true;
            }
            break;
        case 2: // reply bytes of any kind
            port.deliver(in.bytes(in.byte()));
            break;
        case 3: // a large block, as from a port that fell behind
            port.deliver(in.bytes(std::size_t(in.byte()) * 16));
            break;
        case 4:
            port.deliver("OK*1");
            break;
        case 5: { // a whole read reply, in chunks of a size from the input
            const QByteArray reply = "L" + in.bytes(1700).leftJustified(1700, 'm') + "*1";
            const qsizetype chunk = 1 + in.byte() * 8;
            for (qsizetype at = 0; at < reply.size(); at += chunk)
                port.deliver(reply.mid(at, chunk));
            break;
        }
        case 6:
            if (watch.isEnabled())
                watch.runOut();
            break;
        case 7:
            if (port.isOpen())
                port.breakDown(QStringLiteral("unplugged"));
            break;
        case 8:
            port.writesBeforeFailure = in.byte() % 4;
            break;
        case 9:
            port.writesBeforeBreakdown = in.byte() % 4;
            break;
        case 10:
            port.openError = (in.byte() & 1) ? QStringLiteral("busy") : QString();
            break;
        case 12: // the line has been quiet long enough
            quiet.settle();
            break;
        case 11: // bytes that reach the driver now and are delivered later
            port.queue(in.bytes(in.byte() % 16));
            if (in.byte() & 1)
                port.deliverPending();
            break;
        }
        invariants();
        check(ends.timeOuts - before.timeOuts <= 1 && ends.failures - before.failures <= 1);
        // An exchange that stopped waiting said how it ended; a read replaced by a new one
        // simply gives way.
        if (wasProgramming && !programming(link))
            check(ends.completed + ends.timeOuts + ends.failures >
                  before.completed + before.timeOuts + before.failures);
        if (wasReading && !reading(link) && !started)
            check(ends.images + ends.timeOuts + ends.failures >
                  before.images + before.timeOuts + before.failures);
    }

    quiet.settle();
    if (watch.isEnabled())
        watch.runOut();
    check(!programming(link) && !reading(link));
    invariants();
    return 0;
}
