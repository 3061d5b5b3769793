// The main window's side of the device link: the port list, the programming and the reading
// exchanges.
#include "editor/main_window.h"

namespace zentaro {

void TGlownaF::FillPortList() {}
void TGlownaF::CreateComPort() {}
void TGlownaF::ApplyPortSettings() {}
void TGlownaF::CreatePacketSplitter() {}
void TGlownaF::ResetLinkState() {}
void TGlownaF::BodswierzClick(QObject*) {}
void TGlownaF::BprogramujClick(QObject*) {}
void TGlownaF::BBloadClick(QObject*) {}
void TGlownaF::ComDataPacket2CustomStop(QObject*, const QByteArray&, int&) {}
void TGlownaF::SendFrame(int&, int) {}
void TGlownaF::Timer1Timer(QObject*) {}
void TGlownaF::AddReceivedByte(std::uint8_t) {}
void TGlownaF::CopyReceivedToImage() {}

} // namespace zentaro
