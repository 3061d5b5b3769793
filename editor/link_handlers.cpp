// The main window's side of the device link: the port list, the programming and the reading
// exchanges. The exchanges themselves live in link::ModuleLink; the window feeds it the port
// name and the image, and shows what it reports.
#include "editor/main_window.h"

#include "edition/edition.h"
#include "editor/module_menu.h"
#include "editor/paced_text.h"
#include "editor/services.h"
#include "editor/widgets.h"
#include "link/exchange_log.h"
#include "link/module_link.h"
#include "link/port_messages.h"
#include "link/port_tools.h"
#include "link/serial_link_port.h"
#include "settings/eprom_image.h"
#include "settings/settings_record.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace zentaro {

namespace {

// The reply watch is the window's Timer1; its tick reaches the link through Timer1Timer.
class Timer1Watch : public link::ReplyWatch {
public:
    Timer1Watch(WindowTimer& timer, QObject* parent) : link::ReplyWatch(parent), timer_(timer) {}
    void enable() override { timer_.setEnabled(true); }
    void disable() override { timer_.setEnabled(false); }
    bool isEnabled() const override { return timer_.enabled(); }

private:
    WindowTimer& timer_;
};

} // namespace

void TGlownaF::FillPortList() {
    // Emptying the list keeps the text of the field; with no ports it stays as it was.
    const QString shown = CBcom->currentText();
    const QStringList ports = services_.serialPorts();
    CBcom->clear();
    CBcom->addItems(ports);
    if (ports.isEmpty())
        CBcom->setEditText(shown);
    else
        CBcom->setCurrentIndex(0);
}

void TGlownaF::CreateComPort() {
    ComPort2 = new link::RecordingSerialPort(*portMessages_, exchangeLog(), this);
}

void TGlownaF::ApplyPortSettings() {
    // The port takes its line settings (115 200 bit/s, 8N1, no flow control) each time it
    // opens, so there is nothing to set while it is closed.
}

void TGlownaF::CreatePacketSplitter() {
    // A coarse timer may tick up to a twentieth early: a module answering in 5.8 s would be
    // refused.
    Timer1->setTimerType(Qt::PreciseTimer);
    auto* watch = new Timer1Watch(*Timer1, this);
    Link = new link::ModuleLink(*ComPort2, *watch, edition_.texts, epromImage(), this);
    ComDataPacket2 = &Link->splitter();
    ComDataPacket2->setHandler([this](const QByteArray& text) {
        int pos = -1;
        guarded([&] { ComDataPacket2CustomStop(ComPort2, text, pos); });
    });

    connect(Link, &link::ModuleLink::lineAppended, this, &TGlownaF::AddInfoLine);
    connect(Link, &link::ModuleLink::progressLineAppended, this, [this](const QString& text) {
        // The new line is written a frame from now, or with the first progress after that,
        // and the window drawn then too, while the frames begin.
        HeldLines.append({text, true});
        ProgressText->startFrame();
        ProgressText->change(text);
        Painting->startFrame();
    });
    ProgressText = new PacedText(
        [this](const QString& text) {
            WriteHeldLines();
            if (ProgressLine.isValid())
                ListBox1->item(ProgressLine.row())->setText(text);
        },
        this);
    ProgressText->setFrameInterval(PacedText::frameOf(screen()->refreshRate()));
    connect(Link, &link::ModuleLink::progressLineReplaced, ProgressText, &PacedText::change);
    // An exchange that ends without a line of its own (a port that failed) shows its last
    // progress too.
    connect(Link, &link::ModuleLink::busyChanged, ProgressText, [this](bool busy) {
        if (!busy) {
            ProgressText->flush();
            WriteHeldLines();
        }
    });
    connect(Link, &link::ModuleLink::busyChanged, this, &TGlownaF::SetLinkBusy);
    // While an exchange runs the window draws at most once per display frame, what changed
    // in it all together; a module answers far sooner.
    Painting = new PacedPainting(this);
    Painting->setFrameInterval(ProgressText->frameInterval());
    connect(Link, &link::ModuleLink::busyChanged, Painting, &PacedPainting::setHolding);
    // The progress changes right after a frame has gone out: what the window holds is drawn
    // then, while the module takes the frame in.
    connect(Link, &link::ModuleLink::progressLineReplaced, Painting, &PacedPainting::releaseIfDue);
    connect(Link, &link::ModuleLink::imageRead, this,
            [this] { guarded([this] { LoadReadSettings(); }); });
    // The list says so before the error box explains why.
    connect(Link, &link::ModuleLink::programmingBrokeOff, this,
            [this] { AddInfoLine(QString::fromUtf8(edition_.messages.programmingBrokeOff)); });
    // Shown once the port's own notification has returned, so that no modal box runs inside
    // it; the exchange has been reset already.
    connect(Link, &link::ModuleLink::failed, this, &TGlownaF::showError, Qt::QueuedConnection);
    // Data that fail the image's checks replace the window's settings only when the user says
    // so; asked, like the error box, once the port's notification has returned.
    connect(
        Link, &link::ModuleLink::imageReadDoubtful, this,
        [this] { guarded([this] { AskToLoadDoubtfulRead(); }); }, Qt::QueuedConnection);
}

void TGlownaF::AskToLoadDoubtfulRead() {
    const MessageTexts& m = edition_.messages;
    if (services_.question(this, QString::fromUtf8(m.readCheckCaption),
                           QString::fromUtf8(m.readCheckQuestion)))
        Link->acceptReadImage();
    else
        AddInfoLine(QString::fromUtf8(m.readNotLoaded));
}

void TGlownaF::ResetLinkState() {
    // A new link starts idle with nothing received; only the progress line is the window's.
    ProgressLine = QPersistentModelIndex();
}

void TGlownaF::BodswierzClick(QObject*) {
    // The next exchange then opens the chosen port afresh, even under the same name.
    ComPort2->close();
    FillPortList();
}

void TGlownaF::BprogramujClick(QObject*) {
    if (!UserNumbersValid()) {
        AddInfoLine(QString::fromUtf8(edition_.texts.userNumbersTooShort));
        return;
    }
    SetLinkBusy(true);
    try {
        StoreRecordControls();
        EncodeImage(settingsRecord(), epromImage());
    } catch (...) {
        SetLinkBusy(false);
        throw;
    }
    // With a backup asked for, the module is read first (module_menu.cpp).
    moduleMenu->StartProgramming(link::portNameToOpen(CBcom->currentText()));
}

void TGlownaF::BBloadClick(QObject*) {
    Link->startReading(link::portNameToOpen(CBcom->currentText()));
}

void TGlownaF::ComDataPacket2CustomStop(QObject*, const QByteArray& Str, int&) {
    Link->handlePacket(Str);
}

void TGlownaF::Timer1Timer(QObject*) {
    Link->watchExpired();
}

void TGlownaF::AddReceivedByte(std::uint8_t b) {
    Link->addReceivedByte(b);
}

void TGlownaF::CopyReceivedToImage() {
    Link->copyReceivedToImage();
}

void TGlownaF::LoadReadSettings() {
    DecodeImage(epromImage(), settingsRecord());
    LoadRecordControls();
    // The names and notes are not in the module: their controls keep what they show.
    RunOptionRules();
}

const char* TGlownaF::RunningExchangeText() const {
    if (Link == nullptr)
        return nullptr;
    if (Link->programState() != link::ProgramState::psIdle)
        return edition_.window.closeWhileProgramming;
    // The menu's reads (a backup before programming, a check after it, a comparison) hold the
    // link buttons off from start to end, also between a read and the programming it leads to.
    const bool reading =
        Link->readState() != link::ReadState::rsIdle ||
        (moduleMenu != nullptr && moduleMenu->checkLink().readState() != link::ReadState::rsIdle);
    return reading || linkBusy_ ? edition_.window.closeWhileReading : nullptr;
}

void TGlownaF::SetSeriesBusy(bool busy) {
    SetLinkBusy(busy);
    if (moduleMenu)
        moduleMenu->setEntriesEnabled(!busy);
}

void TGlownaF::SetLinkBusy(bool busy) {
    Bprogramuj->setEnabled(!busy);
    BBload->setEnabled(!busy);
    // Refreshing closes the port, which would cut a programming run short.
    if (Bodswierz)
        Bodswierz->setEnabled(!busy);
    if (busy == linkBusy_)
        return;
    linkBusy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace zentaro
