/*
 * Rebuilds a port combo box from the list the services report now, with descriptions as tool tips,
 * and can hook that rebuild to each opening of its drop-down.
 */
#include "editor/port_list.h"

#include "editor/services.h"
#include "editor/widgets.h"

namespace zentaro {

void refreshPortList(ComboBox& box, Services& services) {
    const QString shown = box.currentText();
    const QStringList ports = services.serialPorts();
    const QHash<QString, QString> described = services.serialPortDescriptions();
    box.clear();
    box.addItems(ports);
    for (int i = 0; i < ports.size(); ++i)
        if (const auto d = described.constFind(ports[i]); d != described.constEnd())
            box.setItemData(i, *d, Qt::ToolTipRole);
    // The earlier text is selected again when it is still listed; otherwise it stays as edit text,
    // so the name of an unplugged port is not lost.
    const int kept = box.findText(shown, Qt::MatchExactly);
    if (kept >= 0)
        box.setCurrentIndex(kept);
    else
        box.setEditText(shown);
}

void refreshPortListWhenOpened(ComboBox& box, Services& services) {
    QObject::connect(&box, &ComboBox::popupAboutToShow, &box,
                     [&box, &services] { refreshPortList(box, services); });
}

} // namespace zentaro
