// Whether the settings in the window changed since they were last opened from a file, saved,
// read from the module or programmed into it: the window's settings as a store would put them
// into the record and the notes block, compared with those kept at that moment.
#pragma once

#include "fields/record_fields.h"

#include <QObject>

namespace zentaro {

class TGlownaF;

// The settings as the window's store steps would put them into the record and the notes
// block, taken without changing either.
fields::Settings StoredSettings(TGlownaF& window);

class SettingsBaseline : public QObject {
    Q_OBJECT
public:
    // Keeps the window's settings as they stand now, and again after each completed read and
    // each completed programming run (the settings it sent).
    explicit SettingsBaseline(TGlownaF& window);

    // The window's settings as they stand now are the unchanged ones.
    void take();
    bool changed();

private:
    TGlownaF& window_;
    fields::Settings kept_;
    fields::Settings programming_; // what the programming run under way sends
};

} // namespace zentaro
