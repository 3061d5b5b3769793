// The names screen readers announce for the main window's controls.
//
// A label that stands beside its control becomes the control's buddy and so its name. Where
// the meaning of a control comes from its row and column, or where several controls of a page
// share one caption, the name is composed of the texts around it, most general first:
// "Wejście 3, reakcja 1, Treść wiadomości SMS". Buttons keep their caption at the end of the
// name, so that the name still holds what the button shows. A label the window shows misspelt
// is said in its correct spelling (the edition's spoken captions). No visible text changes.
#include "edition/edition.h"
#include "editor/main_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QLabel>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>

namespace zentaro {

namespace {

// Qt gives a tab widget no role of its own, and AT-SPI announces a widget without one as a
// "filler". The tab widget is the Tab stop of its pages' tab bar: it is announced as the
// panel that holds the pages, under its accessible name.
QAccessibleInterface* tabWidgetAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("QTabWidget"))
        if (auto* tabs = qobject_cast<QTabWidget*>(object))
            return new QAccessibleWidget(tabs, QAccessible::Pane);
    return nullptr;
}

// A heading as part of a name: blanks made single and a closing colon dropped.
QString namePart(const QString& text) {
    QString part = text.simplified();
    while (part.endsWith(u':'))
        part.chop(1);
    return part.trimmed();
}

QString composedName(std::initializer_list<QString> parts) {
    QStringList list;
    for (const QString& p : parts)
        list << namePart(p);
    return list.join(QStringLiteral(", "));
}

QString num(int n) {
    return QString::number(n);
}

} // namespace

void TGlownaF::nameControls() {
    QHash<QString, QWidget*> controls;
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty())
            controls.insert(w->objectName(), w);
    auto control = [&](const QString& name) {
        QWidget* w = controls.value(name);
        Q_ASSERT_X(w, "nameControls", qPrintable(name));
        return w;
    };
    auto name = [&](const QString& controlName, const QString& accessible) {
        control(controlName)->setAccessibleName(accessible);
    };
    const AccessibleTexts& texts = edition_.accessible;
    // A label's caption as names say it.
    auto said = [&](const char* label) {
        for (const ControlCaption& c : texts.spokenCaptions)
            if (qstrcmp(c.control, label) == 0)
                return QString::fromUtf8(c.text);
        return caption(label);
    };
    auto buddy = [&](const char* label, const QString& controlName) {
        qobject_cast<QLabel*>(control(label))->setBuddy(control(controlName));
        if (said(label) != caption(label))
            name(controlName, said(label));
    };
    auto shown = [&](const QString& buttonName) {
        return qobject_cast<QAbstractButton*>(control(buttonName))->text();
    };

    // Top strip: the port list has no label of its own.
    name("CBcom", QString::fromUtf8(texts.portList));

    // The tab pages and their tab bar, which the tab names of the pages do not name.
    static const bool tabWidgetRole = [] {
        QAccessible::installFactory(tabWidgetAccessible);
        return true;
    }();
    Q_UNUSED(tabWidgetRole);
    const QString tabBar = QString::fromUtf8(edition_.window.tabBar);
    PageControl2->setAccessibleName(tabBar);
    PageControl2->tabBar()->setAccessibleName(tabBar);

    // Labels beside their control, each naming it alone.
    const struct {
        const char* label;
        const char* control;
    } beside[] = {
        {"Label1", "EPin"},
        {"Label49", "CBcentrum"},
        {"Label2", "Ecsms"},
        {"Label28", "EPINMOD"},
        {"Label3", "SEcallingTimer"},
        {"Label21", "SECALL_TIMER"},
        {"Label29", "SEInNONCSTAT18"},
        {"Label30", "SEInONstat916"},
        {"Label63", "SE1191"},
        {"Label62", "SE1190"},
        {"Label64", "SE1192"},
        {"Label24", "SEWy_offTimer1"},
        {"Label25", "SEWy_offTimer2"},
    };
    for (const auto& b : beside)
        buddy(b.label, b.control);

    // The period of the report is the spin edit beside its check box, in hours.
    name("SEtestokr", namePart(said("ChBFlags_4")) + u' ' + said("Label40"));

    // The two CLIP sets show the same seven captions: their group tells them apart.
    const struct {
        const char* group;
        const char* prefix;
    } clipSets[] = {{"GroupBox8", "ChbClipVerif"}, {"GroupBox9", "ChBClipNotVerif"}};
    for (const auto& set : clipSets)
        for (int i = 0; i <= 6; ++i) {
            const QString box = set.prefix + num(i);
            name(box, composedName({said(set.group), shown(box)}));
        }

    // Users: the heading of the block, then the label beside the field.
    for (int n = 1; n <= 4; ++n) {
        const UserLabels& u = kUserLabels[n - 1];
        const QString heading = said(u.heading);
        const struct {
            const char* label;
            QString control;
        } fields[] = {{u.number, "Enruser" + num(n)},
                      {u.name, "Eosoba" + num(n)},
                      {u.notes, "Muser" + num(n)}};
        for (const auto& f : fields) {
            buddy(f.label, f.control);
            name(f.control, composedName({heading, said(f.label)}));
        }
    }

    // Rows of reactions: the row, the reaction, the column heading and, for a button, its
    // caption. Outputs have no reaction buttons.
    struct Columns {
        const char* reaction; // heading over the reaction buttons, or nullptr
        const char* notify;   // heading over the notification buttons
        const char* text;     // heading over the SMS texts
    };
    auto nameReactions = [&](const QString& row, const Columns& columns,
                             const QString& reactionButton, const QString& notifyButton,
                             const QString& textEdit, int r) {
        const QString reaction = QString::fromUtf8(texts.reaction) + num(r);
        if (columns.reaction)
            name(reactionButton,
                 composedName({row, reaction, said(columns.reaction), shown(reactionButton)}));
        name(notifyButton,
             composedName({row, reaction, said(columns.notify), shown(notifyButton)}));
        name(textEdit, composedName({row, reaction, said(columns.text)}));
    };

    // Tab "Wejścia": the rows are numbered inputs; the two times belong to the input.
    name("ScrollBox1", said("TabSheet3"));
    const Columns inputs{"Label55", "Label60", "Label54"};
    for (int n = 1; n <= 8; ++n) {
        const QString row = QString::fromUtf8(texts.input) + num(n);
        name("SEtimerPod" + num(n), composedName({row, said("Label26")}));
        name("SEtimerTorBuf" + num(n), composedName({row, said("Label27")}));
        for (int r = 1; r <= 2; ++r) {
            const QString suffix = "We" + num(n) + "Re" + num(r);
            nameReactions(row, inputs, "BB_ConfigNumer" + suffix, "BBConfigWork" + suffix,
                          "ETSMS_We" + num(n) + "_Re" + num(r), r);
        }
    }

    // Tab "Wejścia specjalne" and the confirmation of the outputs, by special index.
    const struct {
        const char* row;
        int index;
        Columns columns;
    } specialRows[] = {
        {"Label16", 3, {"Label59", "Label61", "Label56"}},
        {"Label18", 5, {"Label59", "Label61", "Label56"}},
        {"Label20", 1, {nullptr, "Label58", "Label57"}},
        {"Label19", 2, {nullptr, "Label58", "Label57"}},
    };
    for (const auto& s : specialRows)
        for (int r = 1; r <= 2; ++r) {
            const QString suffix = "We" + num(s.index) + "Re" + num(r);
            nameReactions(said(s.row), s.columns, "BB_ConfigNumerSpec" + suffix,
                          "BBConfigWorkSpec" + suffix,
                          "ETSpecSMS_We" + num(s.index) + "_Re" + num(r), r);
        }

    // Tab "Wyjścia": both groups label their codes alike; the group names the output.
    const struct {
        const char* group;
        const char* onLabel;
        const char* offLabel;
    } outputs[] = {{"GroupBox4", "Label43", "Label45"}, {"GroupBox5", "Label44", "Label46"}};
    for (int n = 1; n <= 2; ++n) {
        const auto& o = outputs[n - 1];
        const struct {
            const char* label;
            QString control;
        } codes[] = {{o.onLabel, "EZalWy" + num(n)}, {o.offLabel, "EwylWy" + num(n)}};
        for (const auto& c : codes) {
            buddy(c.label, c.control);
            name(c.control, composedName({said(o.group), said(c.label)}));
        }
    }
}

} // namespace zentaro
