// A main window as the program has it after start-up, with its dialogs, on a fresh record,
// and a snapshot of every control the user can set; and what the window tests share: texts,
// the information list, and real message boxes answered as a person would.
#pragma once

#include "dialogs/notification_dialog.h"
#include "dialogs/reaction_dialog.h"
#include "edition/edition.h"
#include "editor/main_window.h"
#include "settings/settings_record.h"
#include "tests/editor/recording_services.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>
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
    QStringList controls() const { return controlsOf(*window); }
    static QStringList controlsOf(const zentaro::TGlownaF& main) {
        QStringList lines;
        for (QWidget* w : main.findChildren<QWidget*>()) {
            const QString name = w->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || w->window() != &main)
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

namespace window_fixture {

inline QString t(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The lines of the window's information list, the oldest first.
inline QStringList lines(const zentaro::TGlownaF& w) {
    QStringList l;
    for (int i = 0; i < w.ListBox1->count(); ++i)
        l.append(w.ListBox1->item(i)->text());
    return l;
}

// Runs `ask`, which shows a real modal message box, and once the box is up shows it to `seen`
// and clicks its `button`, as a person would. Returns what `ask` returns.
template <typename Ask>
auto answerMessageBox(QMessageBox::StandardButton button, Ask ask,
                      const std::function<void(const QMessageBox&)>& seen = {}) {
    QTimer click;
    QObject::connect(&click, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        click.stop();
        if (seen)
            seen(*box);
        box->button(button)->click();
    });
    click.start(5);
    return ask();
}

} // namespace window_fixture
