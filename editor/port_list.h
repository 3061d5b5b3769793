// The lists of serial ports that the installer picks a module's port from.
#pragma once

namespace zentaro {

class ComboBox;
class Services;

// Lists the ports the services report now, each with what its adapter says it is as its tool
// tip, and keeps the port that was chosen or typed, whether or not it is still there.
void refreshPortList(ComboBox& box, Services& services);

// Refreshes `box` each time its drop-down opens, so that an adapter plugged in since shows.
void refreshPortListWhenOpened(ComboBox& box, Services& services);

} // namespace zentaro
