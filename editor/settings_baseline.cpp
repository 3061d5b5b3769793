#include "editor/settings_baseline.h"

#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/module_menu.h"
#include "editor/services.h"
#include "link/module_link.h"

#include <QCloseEvent>

namespace zentaro {

fields::Settings StoredSettings(TGlownaF& window) {
    // The store steps run over a copy; bytes they do not write keep the record's values.
    fields::Settings s{settingsRecord(), userNotes()};
    window.StoreRecordControls(s.record);
    window.StoreUserNotes(s.notes);
    return s;
}

SettingsBaseline::SettingsBaseline(TGlownaF& window) : QObject(&window), window_(window) {
    take();
    // Connected after the window's own handlers, so the controls already show what was read.
    // The names and notes shown are not what was read: they keep their state.
    connect(window.Link, &link::ModuleLink::imageRead, this,
            [this] { window_.guarded([this] { kept_.record = StoredSettings(window_).record; }); });
    // A programming run starts right after the store; what it sends is what it keeps.
    connect(window.Link, &link::ModuleLink::busyChanged, this, [this](bool busy) {
        if (busy)
            window_.guarded([this] { programming_ = StoredSettings(window_).record; });
    });
    connect(window.Link, &link::ModuleLink::programmingCompleted, this,
            [this] { kept_.record = programming_; });
}

void SettingsBaseline::take() {
    kept_ = StoredSettings(window_);
}

bool SettingsBaseline::changed() {
    return !(StoredSettings(window_) == kept_);
}

bool TGlownaF::ConfirmClose() {
    if (!baseline_ || !baseline_->changed())
        return true;
    const ModuleMenuTexts& t = edition_.moduleMenu;
    switch (services_.questionWithCancel(this, QString::fromUtf8(t.closeCaption),
                                         QString::fromUtf8(t.closeQuestion))) {
    case Services::Answer::Yes:
        // A cancelled or failed save keeps the window, with its settings, open.
        Button1Click();
        return !baseline_->changed();
    case Services::Answer::No:
        return true;
    case Services::Answer::Cancel:
        break;
    }
    return false;
}

bool TGlownaF::RefuseCloseDuringExchange() {
    const char* why = RunningExchangeText();
    if (why == nullptr)
        return false;
    // Breaking the exchange off could leave the module half programmed, and nobody would
    // learn how it ended; every exchange ends by itself within the reply watch.
    services_.warning(this, QString::fromUtf8(edition_.window.closeRefusedCaption),
                      QString::fromUtf8(why));
    return true;
}

void TGlownaF::closeEvent(QCloseEvent* event) {
    // A module half programmed is worse than a window left open.
    if (moduleMenu && moduleMenu->seriesUnitRunning()) {
        const SeriesWindowTexts& t = edition_.seriesWindow;
        services_.warning(this, QString::fromUtf8(t.busyCaption), QString::fromUtf8(t.busyText));
        event->ignore();
        return;
    }
    bool close = true;
    guarded([&] { close = !RefuseCloseDuringExchange() && ConfirmClose(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

} // namespace zentaro
