// A main window as the program has it after start-up, with its dialogs, on a fresh record,
// and a snapshot of every control the user can set.
#pragma once

#include "app/edition.h"
#include "dialogs/notification_dialog.h"
#include "dialogs/reaction_dialog.h"
#include "editor/main_window.h"
#include "settings/settings_record.h"
#include "tests/editor/recording_services.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include <memory>

struct WindowFixture {
    RecordingServices services;
    std::unique_ptr<zentaro::TGlownaF> window;
    TFconfigNumberWeRe* reaction = nullptr;
    TFConfigWorkWeRe* notify = nullptr;

    explicit WindowFixture(const zentaro::Edition& edition = zentaro::editionPl()) {
        // The record and the notes block are process-wide: start each window as a new
        // process would, from all zero bytes.
        zentaro::settingsRecord() = zentaro::SettingsRecord();
        zentaro::userNotes() = zentaro::UserNotesBlock();
        window = std::make_unique<zentaro::TGlownaF>(edition, services);
        reaction = new TFconfigNumberWeRe(edition, window.get());
        notify = new TFConfigWorkWeRe(edition, window.get());
        window->attachForms(reaction, notify, nullptr);
    }

    // One line per named control of the main window (not of its dialogs): its value and
    // whether it is enabled.
    QStringList controls() const {
        QStringList lines;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const QString name = w->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
                w->window() != window.get())
                continue;
            QString value;
            if (auto* e = qobject_cast<QLineEdit*>(w))
                value = e->text();
            else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
                value = m->toPlainText();
            else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
                value = s->text();
            else if (auto* c = qobject_cast<QCheckBox*>(w))
                value = c->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
            else if (auto* c = qobject_cast<QComboBox*>(w))
                value = QString::number(c->currentIndex()) + QLatin1Char(' ') + c->currentText();
            else
                continue;
            lines << name + QLatin1Char('=') + value +
                         (w->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
        }
        return lines;
    }
};
