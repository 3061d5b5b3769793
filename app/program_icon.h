// The program's picture: drawn at start-up, used as window icon and in the About box.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace zentaro {

QPixmap programPixmap(int size);
QIcon programIcon();

} // namespace zentaro
