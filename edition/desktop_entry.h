// The desktop entry that makes a program known to a Linux desktop: its menu entry, its icon and
// the settings files it opens.
#pragma once

#include "edition/edition.h"

#include <string>

namespace zentaro {

// The MIME type of settings files (*.orvik), registered by the installed shared-mime-info file.
inline constexpr const char* kSettingsMimeType = "application/x-zentaro-settings";

// The icon's name in the icon theme.
inline constexpr const char* kIconName = "zentaro";

// The desktop entry of the edition's program (UTF-8).
std::string desktopEntry(const Edition& edition);

} // namespace zentaro
