// The three edition tables side by side, and the three programs built from them: what must
// agree between them and what must differ.
#include "app/about_box.h"
#include "app/shell.h"
#include "dialogs/reaction_dialog.h"
#include "edition/edition.h"
#include "editor/main_window.h"
#include "editor/widgets.h"
#include "settings/settings_file.h"
#include "settings/settings_record.h"
#include "tests/editor/recording_services.h"
#include "tests/fields/fields_fixture.h"
#ifdef ZENTARO_MODSIM_PATH
#include "tests/link/modsim_process.h"
#endif

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QString>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

using namespace zentaro;
using fields_fixture::addEditionRows;

namespace {

using TextField = const char* ProgramTexts::*;

// One ProgramTexts member, named for QTest rows and failure messages.
struct TextRow {
    const char* name;
    TextField field;
    bool englishSameAsPolish; // e.g. the warning boxes stay Polish in the English program
};

// The englishSameAsPolish flag is checked both ways: a flagged text must equal the Polish one, and
// any other text must differ from it.
const TextRow kTextRows[] = {
    {"programmingStarted", &ProgramTexts::programmingStarted, false},
    {"firstProgress", &ProgramTexts::firstProgress, false},
    {"progress", &ProgramTexts::progress, false},
    {"programmingCompleted", &ProgramTexts::programmingCompleted, false},
    {"moduleSilent", &ProgramTexts::moduleSilent, false},
    {"readingCompleted", &ProgramTexts::readingCompleted, false},
    {"userNumbersTooShort", &ProgramTexts::userNumbersTooShort, true},
    {"warningCaption", &ProgramTexts::warningCaption, true},
    {"pinTooShort", &ProgramTexts::pinTooShort, true},
    {"outputCodeTooShort", &ProgramTexts::outputCodeTooShort, true},
    {"reactionTitleInput", &ProgramTexts::reactionTitleInput, false},
    {"reactionTitleReaction", &ProgramTexts::reactionTitleReaction, false},
    {"reactionTitleSabotage", &ProgramTexts::reactionTitleSabotage, false},
    {"reactionTitleBlocking", &ProgramTexts::reactionTitleBlocking, false},
    {"reactionBit0Input", &ProgramTexts::reactionBit0Input, false},
    {"reactionBit1", &ProgramTexts::reactionBit1, false},
    {"reactionBit2", &ProgramTexts::reactionBit2, false},
    {"notifyTitleInput", &ProgramTexts::notifyTitleInput, false},
    {"notifyTitleReaction", &ProgramTexts::notifyTitleReaction, false},
    {"notifyTitleSpecial", &ProgramTexts::notifyTitleSpecial, false},
    {"notifyTitleSabotage", &ProgramTexts::notifyTitleSabotage, false},
    {"notifyTitleBlocking", &ProgramTexts::notifyTitleBlocking, false},
    {"notifyTitleOutput1", &ProgramTexts::notifyTitleOutput1, false},
    {"notifyTitleOutput2", &ProgramTexts::notifyTitleOutput2, false},
    {"notifyUserPrefix", &ProgramTexts::notifyUserPrefix, false},
    {"notifySmsColumn", &ProgramTexts::notifySmsColumn, true},
    {"notifyClipColumn", &ProgramTexts::notifyClipColumn, true},
    {"dialogOk", &ProgramTexts::dialogOk, true},
    {"dialogCancel", &ProgramTexts::dialogCancel, true},
};

// A text added to ProgramTexts must be added to the rows above as well.
static_assert(sizeof(ProgramTexts) == std::size(kTextRows) * sizeof(const char*));

// The "Moduł" menu and the exchange log: every text in each program's language.
template <typename Texts> struct SafeTextRow {
    const char* name;
    // A pointer to a const char* member of Texts, applied with .* to each edition's table of that
    // type.
    const char* Texts::*field;
    bool englishSameAsPolish;
};

// Each row is checked in moduleMenuAndLogTexts against all three editions.
const SafeTextRow<ModuleMenuTexts> kModuleMenuRows[] = {
    {"menu", &ModuleMenuTexts::menu, false},
    {"compare", &ModuleMenuTexts::compare, false},
    {"verifyAfterProgramming", &ModuleMenuTexts::verifyAfterProgramming, false},
    {"backupBeforeProgramming", &ModuleMenuTexts::backupBeforeProgramming, false},
    {"openBackups", &ModuleMenuTexts::openBackups, false},
    {"saveLog", &ModuleMenuTexts::saveLog, false},
    {"compareNone", &ModuleMenuTexts::compareNone, false},
    {"compareSome", &ModuleMenuTexts::compareSome, false},
    {"doubtfulData", &ModuleMenuTexts::doubtfulData, false},
    {"verifyPassed", &ModuleMenuTexts::verifyPassed, false},
    {"verifySettingsDiffer", &ModuleMenuTexts::verifySettingsDiffer, false},
    {"verifyBytesDiffer", &ModuleMenuTexts::verifyBytesDiffer, false},
    {"verifyNotDone", &ModuleMenuTexts::verifyNotDone, false},
    {"backupSaved", &ModuleMenuTexts::backupSaved, false},
    {"backupFailedLine", &ModuleMenuTexts::backupFailedLine, false},
    {"backupFailedCaption", &ModuleMenuTexts::backupFailedCaption, false},
    {"backupFailedText", &ModuleMenuTexts::backupFailedText, false},
    {"backupsFolderFailed", &ModuleMenuTexts::backupsFolderFailed, false},
    {"compareTitle", &ModuleMenuTexts::compareTitle, false},
    {"verifyTitle", &ModuleMenuTexts::verifyTitle, false},
    {"columnTab", &ModuleMenuTexts::columnTab, false},
    {"columnSetting", &ModuleMenuTexts::columnSetting, false},
    {"columnWindow", &ModuleMenuTexts::columnWindow, false},
    {"columnSent", &ModuleMenuTexts::columnSent, false},
    {"columnModule", &ModuleMenuTexts::columnModule, false},
    {"noDifferences", &ModuleMenuTexts::noDifferences, false},
    {"loadModule", &ModuleMenuTexts::loadModule, false},
    {"close", &ModuleMenuTexts::close, false},
    {"noControlTab", &ModuleMenuTexts::noControlTab, false},
    {"hiddenGroup", &ModuleMenuTexts::hiddenGroup, false},
    {"closeCaption", &ModuleMenuTexts::closeCaption, false},
    {"closeQuestion", &ModuleMenuTexts::closeQuestion, false},
    {"logFileFilter", &ModuleMenuTexts::logFileFilter, false},
    {"logFileExtension", &ModuleMenuTexts::logFileExtension, true},
    {"logSaveFailed", &ModuleMenuTexts::logSaveFailed, false},
};
// This is the same member count check as for ProgramTexts. A member of ModuleMenuTexts without a
// row here changes sizeof, and the build stops.
static_assert(sizeof(ModuleMenuTexts) == std::size(kModuleMenuRows) * sizeof(const char*));

const SafeTextRow<ExchangeLogTexts> kExchangeLogRows[] = {
    {"heading", &ExchangeLogTexts::heading, false},
    {"legend", &ExchangeLogTexts::legend, false},
    {"program", &ExchangeLogTexts::program, true},
    {"version", &ExchangeLogTexts::version, false},
    {"written", &ExchangeLogTexts::written, false},
    {"exchange", &ExchangeLogTexts::exchange, false},
    {"port", &ExchangeLogTexts::port, true},
    {"started", &ExchangeLogTexts::started, false},
    {"outcome", &ExchangeLogTexts::outcome, false},
    {"unfinished", &ExchangeLogTexts::unfinished, false},
    {"noExchanges", &ExchangeLogTexts::noExchanges, false},
    {"leftOut", &ExchangeLogTexts::leftOut, false},
};
static_assert(sizeof(ExchangeLogTexts) == std::size(kExchangeLogRows) * sizeof(const char*));

const SafeTextRow<SeriesTexts> kSeriesRows[] = {
    {"menuEntry", &SeriesTexts::menuEntry, false},
    {"loadTable", &SeriesTexts::loadTable, false},
    {"unitStarted", &SeriesTexts::unitStarted, false},
    {"backupReading", &SeriesTexts::backupReading, false},
    {"readAgain", &SeriesTexts::readAgain, false},
    {"backupSaved", &SeriesTexts::backupSaved, false},
    {"backupUnreadable", &SeriesTexts::backupUnreadable, false},
    {"withoutBackup", &SeriesTexts::withoutBackup, false},
    {"programming", &SeriesTexts::programming, false},
    {"verifyReading", &SeriesTexts::verifyReading, false},
    {"verified", &SeriesTexts::verified, false},
    {"verifyDiffers", &SeriesTexts::verifyDiffers, false},
    {"verifyUnreadable", &SeriesTexts::verifyUnreadable, false},
    {"settingsSaved", &SeriesTexts::settingsSaved, false},
    {"reportSaved", &SeriesTexts::reportSaved, false},
    {"saveFailed", &SeriesTexts::saveFailed, false},
    {"summaryFailed", &SeriesTexts::summaryFailed, false},
    {"timedOut", &SeriesTexts::timedOut, false},
    {"numbersTooShort", &SeriesTexts::numbersTooShort, false},
    {"unitDone", &SeriesTexts::unitDone, false},
    {"unitFailed", &SeriesTexts::unitFailed, false},
    {"unitSkipped", &SeriesTexts::unitSkipped, false},
    {"moduleUnchanged", &SeriesTexts::moduleUnchanged, false},
    {"modulePartiallyWritten", &SeriesTexts::modulePartiallyWritten, false},
    {"moduleWrittenNotVerified", &SeriesTexts::moduleWrittenNotVerified, false},
    {"moduleVerified", &SeriesTexts::moduleVerified, false},
    {"resultDone", &SeriesTexts::resultDone, false},
    {"resultFailed", &SeriesTexts::resultFailed, false},
    {"resultSkipped", &SeriesTexts::resultSkipped, false},
};
static_assert(sizeof(SeriesTexts) == std::size(kSeriesRows) * sizeof(const char*));
const SafeTextRow<WindowTexts> kWindowRows[] = {
    {"closeRefusedCaption", &WindowTexts::closeRefusedCaption, false},
    {"closeWhileProgramming", &WindowTexts::closeWhileProgramming, false},
    {"closeWhileReading", &WindowTexts::closeWhileReading, false},
    {"tabBar", &WindowTexts::tabBar, false},
    {"differencesTable", &WindowTexts::differencesTable, false},
};
static_assert(sizeof(WindowTexts) == std::size(kWindowRows) * sizeof(const char*));

// Table texts are UTF-8, so the Polish letters compare correctly with QStringLiteral values.
QString text(const char* s) {
    return QString::fromUtf8(s);
}

// Collects the control names of an edition's caption table as a set, so that captions() can take
// set differences against the Polish table.
QSet<QString> controlNames(const Edition& e) {
    QSet<QString> names;
    for (const ControlCaption& c : e.captions)
        names.insert(text(c.control));
    return names;
}

// One program as started: its forms, with the desktop's services recorded.
struct Program {
    // services is declared before shell, so it is constructed before Shell receives it and
    // destroyed after Shell is gone.
    explicit Program(const Edition& edition) : shell(std::make_unique<Shell>(edition, services)) {}
    TGlownaF& window() const { return *shell->GlownaF; }
    // Returns -1 when no SpinEdit has that name. A missing control then fails the comparison with
    // any real minimum instead of dereferencing null.
    int spin(const char* name) const {
        SpinEdit* s = findControl<SpinEdit>(&window(), name);
        return s ? s->value() : -1;
    }
    // The lines of ListBox1 in display order, as the tests compare them.
    QStringList infoLines() const {
        QStringList lines;
        for (int i = 0; i < window().ListBox1->count(); ++i)
            lines.append(window().ListBox1->item(i)->text());
        return lines;
    }

    RecordingServices services;
    std::unique_ptr<Shell> shell;
};

// The text a control shows, or a null string for a control without one.
QString shownText(const QObject* control) {
    // QAction is not a widget, so it is tried first, and a separator reads as "-". The menu,
    // button, label and group-box casts must come before the generic widget branch below, because
    // all of them are QWidgets too.
    if (auto* action = qobject_cast<const QAction*>(control))
        return action->isSeparator() ? QStringLiteral("-") : action->text();
    if (auto* menu = qobject_cast<const QMenu*>(control))
        return menu->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title();
    // Any other widget counts as a tab page. The loop climbs past intermediate parents to a
    // QTabWidget. indexOf gives -1 for a widget that is not one of its pages, and the climb then
    // goes on to outer tab widgets.
    if (auto* page = qobject_cast<const QWidget*>(control)) {
        for (QObject* up = page->parent(); up; up = up->parent())
            if (auto* tabs = qobject_cast<const QTabWidget*>(up))
                if (int i = tabs->indexOf(const_cast<QWidget*>(page)); i >= 0)
                    return tabs->tabText(i);
    }
    return {};
}

// The form a control belongs to: its nearest ancestor that is a dialog or a main window.
const QObject* formOf(const QObject* o) {
    // Starts at o itself, so a dialog or main window is its own form.
    for (; o; o = o->parent())
        if (qobject_cast<const QDialog*>(o) || qobject_cast<const QMainWindow*>(o))
            return o;
    return nullptr;
}

// A control named `name` (ignoring letter case) on `form` itself, not on a form it holds.
const QObject* findOnForm(const QObject* form, const QString& name) {
    // findChildren is recursive and therefore also returns controls of dialogs parented under this
    // form. The formOf check drops them. When several match, the first in findChildren order is
    // returned.
    for (const QObject* o : form->findChildren<QObject*>())
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0 && formOf(o) == form)
            return o;
    return nullptr;
}

} // namespace

// Most slots have a _data companion that supplies one row per edition (pl, en, g3). The same test
// then runs once for each row, against that edition's tables or against a program started from it.
class TestEditions : public QObject {
    Q_OBJECT

private slots:
    // Each row is named after the field, so a failing row names the text that broke.
    void programTexts_data() {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kTextRows)); ++i)
            QTest::newRow(kTextRows[i].name) << i;
    }

    // The English texts are padded to the Polish length: the information list and the
    // dialog titles keep their widths in every program.
    void programTexts() {
        // The row index picks the same member out of all three editions' tables.
        QFETCH(int, row);
        const TextRow& r = kTextRows[row];
        const QString pl = text(editionPl().texts.*r.field);
        const QString en = text(editionEn().texts.*r.field);
        const QString g3 = text(editionG3().texts.*r.field);
        QVERIFY(!pl.isEmpty());
        // The sizes are equal because the English texts are padded to the Polish length.
        QCOMPARE(en.size(), pl.size());
        // The third-generation program uses the Polish texts unchanged.
        QCOMPARE(g3, pl);
        if (r.englishSameAsPolish)
            QCOMPARE(en, pl);
        else
            QVERIFY2(en != pl, qPrintable(en));
    }

    // The program's own messages: in each program's language, with the same values to fill
    // in; the two Polish programs differ only in the first line of a port-open failure.
    void messageTexts() {
        using Field = const char* MessageTexts::*;
        // The same pattern as the row tables above, but local. sameInEnglish is true only for the
        // two port texts.
        const struct {
            const char* name;
            Field field;
            bool sameInEnglish;
        } fields[] = {
            {"portOpenFailed", &MessageTexts::portOpenFailed, true},
            {"portName", &MessageTexts::portName, true},
            {"systemReason", &MessageTexts::systemReason, false},
            {"portInUseBy", &MessageTexts::portInUseBy, false},
            {"portInUse", &MessageTexts::portInUse, false},
            {"portInUseAdvice", &MessageTexts::portInUseAdvice, false},
            {"portGroupAdvice", &MessageTexts::portGroupAdvice, false},
            {"portLost", &MessageTexts::portLost, false},
            {"portWriteFailed", &MessageTexts::portWriteFailed, false},
            {"portNotOpen", &MessageTexts::portNotOpen, false},
            {"programmingBrokeOff", &MessageTexts::programmingBrokeOff, false},
            {"readCheckCaption", &MessageTexts::readCheckCaption, false},
            {"readCheckQuestion", &MessageTexts::readCheckQuestion, false},
            {"readNotLoaded", &MessageTexts::readNotLoaded, false},
            {"charactersLeftOut", &MessageTexts::charactersLeftOut, false},
            {"fileSaveFailed", &MessageTexts::fileSaveFailed, false},
            {"fileOpenFailed", &MessageTexts::fileOpenFailed, false},
            {"fileDamaged", &MessageTexts::fileDamaged, false},
            {"fileTooShort", &MessageTexts::fileTooShort, false},
            {"unknownError", &MessageTexts::unknownError, false},
        };
        // Reports which of %1 and %2 a text contains, not how often or in which order. For
        // example, a text with only %1 gives {"%1", ""}, so the English and Polish texts must use
        // the same set of placeholders.
        const auto placeholders = [](const QString& t) {
            return QStringList{t.contains("%1") ? "%1" : "", t.contains("%2") ? "%2" : ""};
        };
        for (const auto& f : fields) {
            const QString pl = text(editionPl().messages.*f.field);
            const QString en = text(editionEn().messages.*f.field);
            const QString g3 = text(editionG3().messages.*f.field);
            QVERIFY2(!pl.isEmpty() && !en.isEmpty() && !g3.isEmpty(), f.name);
            QVERIFY2(placeholders(en) == placeholders(pl) && placeholders(g3) == placeholders(pl),
                     f.name);
            // This checks both directions, so a text with sameInEnglish false fails if it is
            // identical to the Polish one.
            QVERIFY2((en == pl) == f.sameInEnglish, f.name);
            // portOpenFailed is the one message where the two Polish programs differ, and its
            // exact values are pinned below.
            if (f.field != &MessageTexts::portOpenFailed)
                QVERIFY2(g3 == pl, f.name);
        }
        // The loop only compares programs with each other, so these lines fix the actual wording
        // of the one message that differs.
        QCOMPARE(text(editionPl().messages.portOpenFailed),
                 QStringLiteral("Unable to open com port (win error code: %1)"));
        QCOMPARE(text(editionG3().messages.portOpenFailed),
                 QStringLiteral("Unable to open com port (Error: %1)"));
        // The English program's qtLanguage converts to an empty string, while both Polish programs
        // name pl.
        QCOMPARE(text(editionPl().messages.qtLanguage), QStringLiteral("pl"));
        QCOMPARE(text(editionG3().messages.qtLanguage), QStringLiteral("pl"));
        QCOMPARE(text(editionEn().messages.qtLanguage), QString());
    }

    // Polish in both Polish programs, English in zentaro_en, with the same values to fill in.
    void moduleMenuAndLogTexts() {
        // The same placeholder test as in messageTexts: only whether %1 and %2 occur.
        const auto placeholders = [](const QString& t) {
            return QStringList{t.contains("%1") ? "%1" : "", t.contains("%2") ? "%2" : ""};
        };
        // Shared by every table below. same is the row's englishSameAsPolish flag, or false for
        // the link-trust texts.
        const auto check = [&](const char* name, const char* pl, const char* en, const char* g3,
                               bool same) {
            // Only the Polish and English texts are tested for emptiness. An empty
            // third-generation text fails the next check anyway, because it must equal the Polish
            // one.
            QVERIFY2(pl && en && g3 && *pl && *en, name);
            QVERIFY2(text(g3) == text(pl), name);
            QVERIFY2((text(en) == text(pl)) == same, name);
            QVERIFY2(placeholders(text(en)) == placeholders(text(pl)), name);
        };
        for (const auto& r : kModuleMenuRows)
            check(r.name, editionPl().moduleMenu.*r.field, editionEn().moduleMenu.*r.field,
                  editionG3().moduleMenu.*r.field, r.englishSameAsPolish);
        for (const auto& r : kExchangeLogRows)
            check(r.name, editionPl().exchangeLog.*r.field, editionEn().exchangeLog.*r.field,
                  editionG3().exchangeLog.*r.field, r.englishSameAsPolish);
        // These rows have no flag: every link-trust text must differ in English.
        const struct {
            const char* name;
            const char* LinkTrustTexts::*field;
        } linkTrustRows[] = {
            {"backupUnreadableCaption", &LinkTrustTexts::backupUnreadableCaption},
            {"backupUnreadableQuestion", &LinkTrustTexts::backupUnreadableQuestion},
            {"backupSkippedLine", &LinkTrustTexts::backupSkippedLine},
            {"verifyUnreadableLine", &LinkTrustTexts::verifyUnreadableLine},
            {"programmingUnconfirmed", &LinkTrustTexts::programmingUnconfirmed},
            {"logIncludeCodes", &LinkTrustTexts::logIncludeCodes},
            {"logCodesMasked", &LinkTrustTexts::logCodesMasked},
        };
        for (const auto& r : linkTrustRows)
            check(r.name, editionPl().linkTrust.*r.field, editionEn().linkTrust.*r.field,
                  editionG3().linkTrust.*r.field, false);
        for (const auto& r : kSeriesRows)
            check(r.name, editionPl().series.*r.field, editionEn().series.*r.field,
                  editionG3().series.*r.field, r.englishSameAsPolish);
        // The loops only compare the editions with each other, so single exact values anchor the
        // wording.
        QCOMPARE(text(editionPl().series.menuEntry), QStringLiteral("Programowanie serii ..."));
        QCOMPARE(text(editionEn().series.loadTable), QStringLiteral("Load table..."));
        for (const auto& r : kWindowRows)
            check(r.name, editionPl().window.*r.field, editionEn().window.*r.field,
                  editionG3().window.*r.field, r.englishSameAsPolish);
        QCOMPARE(text(editionPl().moduleMenu.menu), QStringLiteral("Moduł"));
        QCOMPARE(text(editionEn().moduleMenu.saveLog), QStringLiteral("Save exchange log ..."));
    }

    // The dialog titles are built by concatenating the edition's title pieces with the index
    // digits. These checks pin the blanks that come out, for example "config input:  3 reaction1"
    // for input 3, reaction 1.
    void paddedEnglishTexts() {
        const ProgramTexts& en = editionEn().texts;
        QCOMPARE(text(en.programmingStarted), QStringLiteral("Programming started.      "));
        QCOMPARE(text(en.reactionTitleInput) + "3" + text(en.reactionTitleReaction) + "1",
                 QStringLiteral("config input:  3 reaction1"));
        QCOMPARE(text(en.notifyTitleSpecial) + "2" + text(en.notifyTitleOutput1),
                 QStringLiteral("reaction2 output  1"));
    }

    // addEditionRows supplies the edition column that each of these tests fetches.
    void captions_data() { addEditionRows(); }

    // Every control the Polish window captions has a caption in each program, and no table
    // names a control the Polish one does not know (a misspelt name would go unused).
    void captions() {
        // Builds the edition's own name set while checking that every caption has text and that no
        // control is named twice. A set alone would hide a duplicate.
        QFETCH(const Edition*, edition);
        const QSet<QString> pl = controlNames(editionPl());
        QSet<QString> names;
        for (const ControlCaption& c : edition->captions) {
            QVERIFY2(c.text != nullptr, c.control);
            QVERIFY2(!names.contains(text(c.control)), c.control);
            names.insert(text(c.control));
        }
        // Every control in the Polish table must also appear in this edition's table.
        const QSet<QString> missing = pl - names;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringList(missing.values()).join(' ')));
        // Names only this edition knows. The one allowed extra is Bodswierz, and only in an
        // edition with the refresh button.
        QSet<QString> extra = names - pl;
        // remove() returns false when the name is absent, so an edition flagged with the button
        // must also caption Bodswierz.
        if (edition->hasRefreshButton)
            QVERIFY(extra.remove(QStringLiteral("Bodswierz")));
        QVERIFY2(extra.isEmpty(), qPrintable(QStringList(extra.values()).join(' ')));
        // caption() must find the Bodswierz entry exactly when the flag is set, so the lookup and
        // the table agree.
        QCOMPARE(edition->caption("Bodswierz") != nullptr, edition->hasRefreshButton);
    }

    // The third-generation row expects a six-blank tail on the mail subject. supportMail sees the
    // same blanks in the URL.
    void frame_data() {
        QTest::addColumn<const Edition*>("edition");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("shownCaption");
        QTest::addColumn<QString>("subjectTail");
        QTest::newRow("pl") << &editionPl() << "zentaro_pl"
                            << "Zentaro v 1.1 testowa wersja"
                            << "";
        QTest::newRow("en") << &editionEn() << "zentaro_en"
                            << "Zentaro SIMCOM R7, R8, KM2 (ENG)"
                            << "";
        QTest::newRow("g3") << &editionG3() << "zentaro_g3"
                            << "Zentaro SIMCOM v3.0 - KM2 R7 R8 testowa wersja"
                            << "      ";
    }

    // Checks the edition tables only; shownCaption checks what a started program displays.
    void frame() {
        QFETCH(const Edition*, edition);
        QFETCH(QString, program);
        QFETCH(QString, shownCaption);
        QFETCH(QString, subjectTail);
        QCOMPARE(text(edition->programName), program);
        QString shown = text(edition->windowCaption);
        // The suffix is part of the shown caption only for editions flagged appendsTestSuffix. The
        // English row expects no suffix.
        if (edition->appendsTestSuffix)
            shown += text(edition->captionSuffix);
        QCOMPARE(shown, shownCaption);
        QCOMPARE(text(edition->mailSubject), QStringLiteral("Uwagi do programu Zentaro"));
        QCOMPARE(text(edition->mailSubjectTail), subjectTail);
        // Only a rough check that the support field holds an address. The exact values are
        // compared in supportAddresses.
        QVERIFY(QByteArray(edition->supportAddress).contains('@'));
    }

    // The first-generation programs share one support address, the USB program has its own.
    void supportAddresses() {
        // Both first-generation programs use one address, and the third-generation program uses
        // another.
        QCOMPARE(text(editionEn().supportAddress), text(editionPl().supportAddress));
        QVERIFY(text(editionG3().supportAddress) != text(editionPl().supportAddress));
    }

    // ---- The programs ------------------------------------------------------------------

    void shownCaption_data() {
        // These rows hold the same captions as frame_data, but here they are read from a running
        // window instead of the table.
        QTest::addColumn<const Edition*>("edition");
        QTest::addColumn<QString>("caption");
        QTest::newRow("pl") << &editionPl() << "Zentaro v 1.1 testowa wersja";
        QTest::newRow("en") << &editionEn() << "Zentaro SIMCOM R7, R8, KM2 (ENG)";
        QTest::newRow("g3") << &editionG3() << "Zentaro SIMCOM v3.0 - KM2 R7 R8 testowa wersja";
    }

    void shownCaption() {
        QFETCH(const Edition*, edition);
        QFETCH(QString, caption);
        Program program(*edition);
        // The title is read after show(), from the window as it is displayed.
        program.window().show();
        QCOMPARE(program.window().windowTitle(), caption);
    }

    // Every control that the table names exists and shows the table's text. The port field and
    // the SMS-centre number are left out of the comparison: start-up fills them from the port
    // list and the first preset.
    void controlsShowTheTable_data() { addEditionRows(); }

    // A control found on neither form is collected in unused instead of failing at once, so the
    // final check lists every missing name.
    void controlsShowTheTable() {
        QFETCH(const Edition*, edition);
        Program program(*edition);
        // The table holds the main window's captions and the reaction dialog's. The dialogs are
        // children of the main window, and the notification dialog reuses some of the window's
        // names for controls of its own, so each control is looked up on its own form only.
        const QList<const QObject*> forms = {&program.window(), program.shell->FconfigNumberWeRe};
        // Names from the table that matched no control on either form.
        QStringList unused;
        for (const ControlCaption& c : edition->captions) {
            const QString name = text(c.control);
            const QObject* control = nullptr;
            // The main window is searched first. Once it yields a control, the dialog is not
            // searched.
            for (const QObject* form : forms)
                if (!control)
                    control = findOnForm(form, name);
            if (!control) {
                unused.append(name);
                continue;
            }
            // Start-up fills these two fields from other sources, so only their existence is
            // checked, and they do not land in unused.
            if (name == "CBcom" || name == "Ecsms")
                continue;
            // A long check-box caption may be broken in two at a blank.
            const QString shown = shownText(control).replace('\n', ' ');
            // The failure message shows the control's actual text next to its name.
            QVERIFY2(shown == text(c.text), qPrintable(name + " shows \"" + shown + '"'));
        }
        // And no caption of the table is left without its control.
        QVERIFY2(unused.isEmpty(), qPrintable(unused.join(' ')));
    }

    void refreshButton_data() { addEditionRows(); }

    // The control is searched on the window itself; findControl gives null when it is absent.
    void refreshButton() {
        QFETCH(const Edition*, edition);
        Program program(*edition);
        auto* button = findControl<QAbstractButton>(&program.window(), "Bodswierz");
        // The refresh button exists only in the third-generation program, and there it reads the
        // Polish caption below.
        QCOMPARE(button != nullptr, edition == &editionG3());
        if (button)
            QCOMPARE(button->text(), QStringLiteral("Odśwież"));
    }

    void supportMail_data() {
        QTest::addColumn<const Edition*>("edition");
        QTest::addColumn<QString>("subject");
        QTest::newRow("pl") << &editionPl() << "Uwagi do programu Zentaro";
        QTest::newRow("en") << &editionEn() << "Uwagi do programu Zentaro";
        QTest::newRow("g3") << &editionG3() << "Uwagi do programu Zentaro      ";
    }

    // Triggers the contact action and reads the URL that the recording services received, so no
    // real mail program opens.
    void supportMail() {
        QFETCH(const Edition*, edition);
        QFETCH(QString, subject);
        Program program(*edition);
        // Kotaktzdziaemtechnicznym1 is the action's object name as it stands.
        auto* contact = findControl<QAction>(&program.window(), "Kotaktzdziaemtechnicznym1");
        QVERIFY(contact);
        contact->trigger();
        // Exactly one URL is recorded, so the action opens nothing twice.
        QCOMPARE(program.services.opened.size(), 1);
        const QUrl link = program.services.opened.first();
        QCOMPARE(link.scheme(), QStringLiteral("mailto"));
        QCOMPARE(link.path(), text(edition->supportAddress));
        // FullyDecoded turns encoded blanks back into spaces, so the third-generation subject
        // keeps its six trailing blanks.
        QCOMPARE(QUrlQuery(link).queryItemValue("subject", QUrl::FullyDecoded), subject);
    }

    void aboutBox_data() {
        QTest::addColumn<const Edition*>("edition");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("version");
        QTest::newRow("pl") << &editionPl() << "Zentaro"
                            << "Version 0.9";
        QTest::newRow("en") << &editionEn() << "Zentaro"
                            << "Version 0.9";
        QTest::newRow("g3") << &editionG3() << "Zentaro USB KM/3 R7 R8"
                            << "Version 3.0";
    }

    // The about box is one of the forms that Shell builds at start, so it is read without being
    // opened.
    void aboutBox() {
        QFETCH(const Edition*, edition);
        QFETCH(QString, product);
        QFETCH(QString, version);
        Program program(*edition);
        // All three programs share the About title but differ in product name and version.
        const TAboutBox& about = *program.shell->AboutBox;
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QCOMPARE(about.ProductName->text(), product);
        QCOMPARE(about.Version->text(), version);
    }

    // The three spin edits whose limits differ between the programs: the edition's limits, the
    // window's controls, and what they show after start (the factory defaults hold 0 in all
    // three, so each shows its minimum) and when set below it.
    void editionSpins_data() {
        QTest::addColumn<const Edition*>("edition");
        QTest::addColumn<int>("callingMin");
        QTest::addColumn<int>("callMin");
        QTest::addColumn<int>("confirmMin");
        QTest::newRow("pl") << &editionPl() << 10 << 1 << 10;
        QTest::newRow("en") << &editionEn() << 1 << 10 << 10;
        QTest::newRow("g3") << &editionG3() << 10 << 1 << 20;
    }

    // For each spin, checks the edition's limits against the row, then the window control's
    // limits, the value shown after start, and how it clamps.
    void editionSpins() {
        QFETCH(const Edition*, edition);
        QFETCH(int, callingMin);
        QFETCH(int, callMin);
        QFETCH(int, confirmMin);
        // The maxima, 240 and 255, are the same in every program; only the minima come from the
        // row.
        const struct {
            const char* name;
            SpinLimits edition;
            SpinLimits expected;
        } spins[] = {{"SEcallingTimer", edition->callingTimer, {callingMin, 240}},
                     {"SECALL_TIMER", edition->callTimer, {callMin, 255}},
                     {"SEInNONCSTAT18", edition->smsConfirmWait, {confirmMin, 255}}};
        // Started after the limit table is built, so each SpinEdit is compared with the edition it
        // came from.
        Program program(*edition);
        for (const auto& spin : spins) {
            QCOMPARE(spin.edition.min, spin.expected.min);
            QCOMPARE(spin.edition.max, spin.expected.max);
            // With factory defaults of 0, each spin shows its minimum. For example, the English
            // SECALL_TIMER shows 10.
            QCOMPARE(program.spin(spin.name), spin.expected.min);
            SpinEdit* field = findControl<SpinEdit>(&program.window(), spin.name);
            QVERIFY2(field, spin.name);
            QCOMPARE(field->minimum(), spin.expected.min);
            QCOMPARE(field->maximum(), spin.expected.max);
            // A value below the minimum is raised to it. In the third-generation program,
            // SEInNONCSTAT18 set to 0 reads 20.
            field->setValue(0);
            QCOMPARE(field->value(), spin.expected.min);
        }
    }

    // Each row holds the values written to the file and the values the program is expected to show
    // after opening it.
    void settingsFileFromAnotherProgram_data() {
        QTest::addColumn<const Edition*>("edition");
        QTest::addColumn<int>("callingTimer"); // in the file
        QTest::addColumn<int>("smsConfirmWait");
        QTest::addColumn<int>("shownCallingTimer");
        QTest::addColumn<int>("shownSmsConfirmWait");
        // Worked values: a file callingTimer of 5 becomes 10 where the minimum is 10 (Polish,
        // third generation) and stays 5 in English, where it is 1. A smsConfirmWait of 10 becomes
        // 20 only in the third-generation program.
        QTest::newRow("pl") << &editionPl() << 5 << 10 << 10 << 10;
        QTest::newRow("en") << &editionEn() << 5 << 10 << 5 << 10;
        QTest::newRow("g3") << &editionG3() << 5 << 10 << 10 << 20;
    }

    // A file keeps values that another program's limits allow. Opened, they are brought into
    // this program's limits, and the next save writes what the fields show.
    void settingsFileFromAnotherProgram() {
        // Writes a file with out-of-range values, opens it in the program, then saves again and
        // reads the raw bytes back.
        QFETCH(const Edition*, edition);
        QFETCH(int, callingTimer);
        QFETCH(int, smsConfirmWait);
        QFETCH(int, shownCallingTimer);
        QFETCH(int, shownSmsConfirmWait);
        // The temporary folder and both files are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString opened = dir.filePath("module.orvik");
        const QString saved = dir.filePath("saved.orvik");
        SettingsRecord record;
        // Fills in the factory defaults first, so only the two tested bytes differ from a normal
        // file.
        LoadFactoryDefaults(record);
        record.setCallingTimer(std::uint8_t(callingTimer));
        record.setSmsConfirmWait(std::uint8_t(smsConfirmWait));
        // UTF-16 keeps non-ASCII temporary paths intact when they become std::filesystem::path.
        SaveSettingsFile(opened.toStdU16String(), record, UserNotesBlock());

        Program program(*edition);
        // Opens the file the same way as a path given on the command line.
        program.window().OpenCommandLineFile(opened);
        QVERIFY(program.services.errors.isEmpty());
        QCOMPARE(program.spin("SEcallingTimer"), shownCallingTimer);
        QCOMPARE(program.spin("SEInNONCSTAT18"), shownSmsConfirmWait);

        // Queues saved as the answer to the next file question, so the action triggered next
        // writes there.
        program.services.fileAnswers = {saved};
        // Zapiszjako2 is used by its object name as it stands.
        findControl<QAction>(&program.window(), "Zapiszjako2")->trigger();
        QVERIFY(program.services.errors.isEmpty());
        SettingsRecord written;
        UserNotesBlock notes;
        // Reads the saved file through the settings-file code itself, so the check sees the stored
        // bytes, not the window.
        LoadSettingsFile(saved.toStdU16String(), written, notes);
        QCOMPARE(int(written.callingTimer()), shownCallingTimer);
        QCOMPARE(int(written.smsConfirmWait()), shownSmsConfirmWait);
    }

    void polishChecks_data() { addEditionRows(); }

    // The field checks speak Polish in every program, the English one included.
    void polishChecks() {
        // Each program runs a PIN that is too short and user numbers that are too short, and it
        // must warn in Polish.
        QFETCH(const Edition*, edition);
        Program program(*edition);
        auto* pin = findControl<QLineEdit>(&program.window(), "EPin");
        QVERIFY(pin);
        // Three characters, one short of the four that the warning asks for.
        pin->setText("123");
        // EPinExit is called directly with the field as its argument, with no focus change.
        program.window().EPinExit(pin);
        QCOMPARE(program.services.warnings.size(), 1);
        QCOMPARE(program.services.warnings.first().caption, QStringLiteral("Uwaga"));
        QCOMPARE(program.services.warnings.first().text,
                 QStringLiteral("Kod pin musi mieć 4 znaki."));

        // Two characters, one short of the three that the info line asks for.
        findControl<QLineEdit>(&program.window(), "Enruser1")->setText("12");
        // The click writes only the check's line to the information list, so the expected list
        // holds that one line.
        QTest::mouseClick(program.window().Bprogramuj, Qt::LeftButton);
        QCOMPARE(program.infoLines(),
                 QStringList{"numery użytkowników muszą mieć przynajmniej 3 znaki"});
    }

    // The third-generation program captions both buttons alike, so the dialogs that open, not the
    // captions, tell the buttons apart.
    void rowButtons_data() {
        QTest::addColumn<const Edition*>("edition");
        QTest::addColumn<QString>("rowLabel");
        QTest::addColumn<QString>("reaction");
        QTest::addColumn<QString>("notification");
        QTest::newRow("pl") << &editionPl() << "Wejscie 1"
                            << "na załączenie"
                            << "CLIP/SMS";
        QTest::newRow("en") << &editionEn() << "Input 1 (-)"
                            << "Connecting to GND"
                            << "CLIP/SMS";
        QTest::newRow("g3") << &editionG3() << "Wejscie 1"
                            << "podanie masy"
                            << "podanie masy";
    }

    // The two buttons of input 1, reaction 1, whatever they read, open their own dialogs.
    void rowButtons() {
        // Checks the captions of the two buttons for input 1, reaction 1, the row's label, and
        // which dialog each button opens.
        QFETCH(const Edition*, edition);
        QFETCH(QString, rowLabel);
        QFETCH(QString, reaction);
        QFETCH(QString, notification);
        Program program(*edition);
        const TGlownaF& w = program.window();
        auto* reactionButton = findControl<QAbstractButton>(&w, "BB_ConfigNumerWe1Re1");
        auto* notifyButton = findControl<QAbstractButton>(&w, "BBConfigWorkWe1Re1");
        QVERIFY(reactionButton && notifyButton);
        QCOMPARE(reactionButton->text(), reaction);
        QCOMPARE(notifyButton->text(), notification);
        // The row label is found by its text on any QLabel of the window, not by its control name.
        bool rowLabelShown = false;
        for (const QLabel* label : w.findChildren<QLabel*>())
            rowLabelShown |= label->text() == rowLabel;
        QVERIFY2(rowLabelShown, qPrintable(rowLabel));

        // The recording services log each modal dialog's name in run order, so two clicks yield
        // two entries.
        QTest::mouseClick(reactionButton, Qt::LeftButton);
        QTest::mouseClick(notifyButton, Qt::LeftButton);
        // Each button opens its own dialog, whatever the two buttons read.
        QCOMPARE(program.services.modalRuns, (QStringList{"FconfigNumberWeRe", "FConfigWorkWeRe"}));
    }

    // The second title belongs to special 1, which is output 1, reaction 2.
    void dialogTitles_data() {
        QTest::addColumn<const Edition*>("edition");
        QTest::addColumn<QString>("input3Reaction1");
        QTest::addColumn<QString>("output1Reaction2");
        QTest::newRow("pl") << &editionPl() << "konfig wejscia 3 reakcji 1"
                            << "Reakcja 2 wyjścia 1";
        QTest::newRow("en") << &editionEn() << "config input:  3 reaction1"
                            << "reaction2 output  1";
        QTest::newRow("g3") << &editionG3() << "konfig wejscia 3 reakcji 1"
                            << "Reakcja 2 wyjścia 1";
    }

    // Collects the titles of two dialogs that the window builds from the edition's title pieces.
    void dialogTitles() {
        QFETCH(const Edition*, edition);
        QFETCH(QString, input3Reaction1);
        QFETCH(QString, output1Reaction2);
        Program program(*edition);
        QStringList titles;
        // Replaces the modal run: the hook records the title and rejects, so the dialogs leave the
        // settings as they were.
        program.services.answerModal = [&](QDialog& d) {
            titles.append(d.windowTitle());
            return int(QDialog::Rejected);
        };
        // Input 3, reaction 1.
        QTest::mouseClick(findControl<QAbstractButton>(&program.window(), "BB_ConfigNumerWe3Re1"),
                          Qt::LeftButton);
        // Special 1, reaction 2, whose title names output 1.
        QTest::mouseClick(findControl<QAbstractButton>(&program.window(), "BBConfigWorkSpecWe1Re2"),
                          Qt::LeftButton);
        QCOMPARE(titles, (QStringList{input3Reaction1, output1Reaction2}));
    }

#ifdef ZENTARO_MODSIM_PATH
    // These rows exist only when the module simulator's path is set at build time.
    void exchangeLines_data() {
        QTest::addColumn<const Edition*>("edition");
        QTest::addColumn<QStringList>("programmingLines");
        QTest::addColumn<QString>("readLine");
        // The finished progress line: "100% " followed by 52 '#' characters.
        const QString bar = "100% " + QString(52, u'#');
        QTest::newRow("pl") << &editionPl()
                            << QStringList{"Rozpoczęcie programowania.", "Postęp: " + bar,
                                           "Programowanie zakończone pomyślnie."}
                            << "zaladowane ustawienia z eprom";
        QTest::newRow("en") << &editionEn()
                            << QStringList{"Programming started.      ", "progr.: " + bar,
                                           "Programming completed.             "}
                            << "settings loaded from memory  ";
        QTest::newRow("g3") << &editionG3()
                            << QStringList{"Rozpoczęcie programowania.", "Postęp: " + bar,
                                           "Programowanie zakończone pomyślnie."}
                            << "zaladowane ustawienia z eprom";
    }

    // Programming and reading back a simulated module: the lines of the information list,
    // blanks and all.
    void exchangeLines() {
        // Programs the simulated module and then reads it back, comparing the information list
        // line by line, including trailing blanks.
        QFETCH(const Edition*, edition);
        QFETCH(QStringList, programmingLines);
        QFETCH(QString, readLine);
        // ModSim runs the simulated module; an empty path() means it could not start, and the test
        // stops.
        zentaro::testing::ModSim sim;
        QVERIFY(!sim.path().isEmpty());
        Program program(*edition);
        // Typing the simulator's path into CBcom makes the exchange go to the simulator.
        program.window().CBcom->setEditText(sim.path());

        QTest::mouseClick(program.window().Bprogramuj, Qt::LeftButton);
        // Waits up to 30 s for the three programming lines; an exchange still in progress leaves
        // fewer lines.
        QTRY_COMPARE_WITH_TIMEOUT(program.infoLines(), programmingLines, 30000);
        QTest::mouseClick(program.window().BBload, Qt::LeftButton);
        // value(3) gives an empty string until a fourth line exists, so the wait lasts until the
        // read line appears.
        QTRY_COMPARE_WITH_TIMEOUT(program.infoLines().value(3), readLine, 30000);
        // Reading adds exactly one line to the three from programming.
        QCOMPARE(program.infoLines().size(), 4);
        QVERIFY(program.services.errors.isEmpty());
    }
#endif
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestEditions)
#include "tst_editions.moc"
