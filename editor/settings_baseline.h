// Whether the settings in the window changed since they were last kept: the window's settings
// as a store would put them into the record and the notes block, compared with those kept.
// Opening or saving a file keeps both blocks. Reading the module or programming it keeps the
// record only: the user names and notes never reach the module, so they stay changed until a
// file holds them.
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
    // Keeps the window's settings as they stand now; then the record again after each
    // completed read and each completed programming run (the record it sent).
    explicit SettingsBaseline(TGlownaF& window);

    // The window's settings as they stand now, both blocks, are the unchanged ones.
    void take();
    bool changed();

private:
    TGlownaF& window_;
    fields::Settings kept_;
    SettingsRecord programming_; // what the programming run under way sends
};

} // namespace zentaro
