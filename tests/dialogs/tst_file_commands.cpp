// "Zapisz jako ..." and "Odczytaj ...": names offered and chosen, what reaches the file and
// the window, and that a failure changes nothing.
#include "editor/services.h"
#include "editor/widgets.h"
#include "settings/settings_file.h"
#include "tests/editor/window_fixture.h"
#include "tests/settings/file_size_limit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QtEndian>

#include <memory>

using namespace zentaro;

// Needed so an Edition pointer can be a QTest data column.
Q_DECLARE_METATYPE(const zentaro::Edition*)

namespace {

// "*" lists every file, with an extension or without, on every system.
const QStringList kFileTypes = {QStringLiteral("pliki orvik (*.orvik)"),
                                QStringLiteral("Wszystkie (*)")};

// An unreadable or missing file reads as an empty array.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed QVERIFY or QCOMPARE here returns from writeAll only, not from the test.
void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

// The data of a zlib stream, at most `limit` bytes of it.
QByteArray inflate(const QByteArray& stream, quint32 limit = 4096) {
    // qUncompress reads its first four bytes as the big-endian expected size, so a bare zlib
    // stream needs this prefix; 4096 is above the 2356 bytes of a settings file.
    QByteArray prefixed(4, '\0');
    qToBigEndian(limit, prefixed.data());
    return qUncompress(prefixed + stream);
}

// A zlib stream of `data` (qCompress puts a length in front of it).
QByteArray deflate(const QByteArray& data) {
    // Drops qCompress's four-byte length, leaving a bare zlib stream like the saved files, which
    // start with 0x78 0x9C.
    return qCompress(data).mid(4);
}

QByteArray recordBytes() {
    const auto b = settingsRecord().bytes();
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}
QByteArray notesBytes() {
    const auto b = userNotes().bytes();
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// Everything a failed command must leave as it was.
struct State {
    QByteArray record, notes;
    QStringList controls;
    // The defaulted == compares record, notes and control texts together.
    bool operator==(const State&) const = default;
};
State stateOf(const WindowFixture& f) {
    return {recordBytes(), notesBytes(), f.controls()};
}

} // namespace

class TestFileCommands : public QObject {
    Q_OBJECT
private slots:
    // Every test gets an empty folder of its own.
    void init() {
        // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder.
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        dir.setPath(tmp->path());
    }

    void saveRightAfterStart();
    void savedNameGetsExtension_data();
    void savedNameGetsExtension();
    void openedNameGetsExtension_data();
    void openedNameGetsExtension();
    void proposedNames();
    void saveThenOpenRestoresEverything();
    void notesKeepTheirLineEnds_data();
    void notesKeepTheirLineEnds();
    void cancelChangesNothing();
    void failedOpenChangesNothing_data();
    void failedOpenChangesNothing();
    void saveIntoFolderFails();
    void failedSaveKeepsOldFile();
    void commandLineFile();
    void failureInTheProgramsLanguage_data();
    void failureInTheProgramsLanguage();
    void fileDialogEntries();

private:
    // Resolves a name inside this test's own folder.
    QString path(const QString& name) const { return dir.filePath(name); }
    std::unique_ptr<QTemporaryDir> tmp;
    QDir dir;
};

// The factory defaults after one pass through the controls: the spin edits lift the zeros
// that are below their minimums.
void TestFileCommands::saveRightAfterStart() {
    WindowFixture f;
    // Answers are used one per file dialog, in order.
    f.services.fileAnswers = {path("start.orvik")};
    f.window->Button1Click();

    QCOMPARE(f.services.errors, QStringList());
    // One ask, a save, with nothing proposed because no file has been opened yet.
    QCOMPARE(f.services.fileAsks.size(), 1);
    QVERIFY(f.services.fileAsks[0].save);
    QCOMPARE(f.services.fileAsks[0].proposed, QString());
    QCOMPARE(f.services.fileAsks[0].filters, kFileTypes);

    const QByteArray file = readAll(path("start.orvik"));
    QVERIFY(file.startsWith("\x78\x9C"));
    const QByteArray data = inflate(file);
    // 2356 bytes: the 1228-byte record followed by a 1128-byte notes area, all zero after a fresh
    // start.
    QCOMPARE(data.size(), 2356);
    QCOMPARE(int(quint8(data[8])), 1);
    QCOMPARE(int(quint8(data[9])), 1);
    QCOMPARE(int(quint8(data[10])), 10);
    QCOMPARE(data.mid(1228), QByteArray(1128, '\0'));
    // The file's record part equals the record in memory, so saving also stored the controls into
    // it.
    QCOMPARE(data.left(1228), recordBytes());
}

void TestFileCommands::savedNameGetsExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "plain"
                                  << "plain.orvik";
    // A trailing dot gets the extension, not a second dot.
    QTest::newRow("trailing dot") << "dot."
                                  << "dot.orvik";
    QTest::newRow("own extension kept") << "mine.cfg"
                                        << "mine.cfg";
    QTest::newRow("settings extension") << "set.orvik"
                                        << "set.orvik";
    // Only the last path part is checked for a dot; the dot in "sub.d" does not count.
    QTest::newRow("dot in the folder only") << "sub.d/file"
                                            << "sub.d/file.orvik";
}

void TestFileCommands::savedNameGetsExtension() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // The subfolder must exist before saving into it.
    QVERIFY(dir.mkpath("sub.d"));
    WindowFixture f;
    f.services.fileAnswers = {path(typed)};
    f.window->Button1Click();
    QCOMPARE(f.services.errors, QStringList());
    QVERIFY(QFileInfo::exists(path(written)));
    // The "sub.d" row writes inside the subfolder, so the top level has no files; other rows leave
    // exactly one file, so nothing is also written under the typed name.
    QCOMPARE(dir.entryList(QDir::Files).size(), written.contains('/') ? 0 : 1);
}

// An opened name without extension means the settings file, unless a file has exactly that
// name.
void TestFileCommands::openedNameGetsExtension_data() {
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("typed");
    QTest::newRow("extension added") << "a.orvik"
                                     << "a";
    QTest::newRow("bare name exists") << "b"
                                      << "b";
    QTest::newRow("other extension") << "c.cfg"
                                     << "c.cfg";
}

void TestFileCommands::openedNameGetsExtension() {
    QFETCH(QString, onDisk);
    QFETCH(QString, typed);
    {
        // A separate fixture writes a file with call timer 77; its record is gone when the scope
        // ends.
        WindowFixture writer;
        settingsRecord().setCallTimer(77);
        SaveSettingsFile(path(onDisk).toStdU16String(), settingsRecord(), userNotes());
    }
    WindowFixture f;
    // The new fixture starts from a record without 77, so the later 77 can only come from the
    // file.
    QVERIFY(settingsRecord().callTimer() != 77);
    f.services.fileAnswers = {path(typed)};
    f.window->Button2Click();
    QCOMPARE(f.services.errors, QStringList());
    QCOMPARE(int(settingsRecord().callTimer()), 77);
}

// The save dialog offers the file last opened, never the file last saved.
void TestFileCommands::proposedNames() {
    WindowFixture f;
    const QString a = path("a.orvik"), b = path("b.orvik"), c = path("c.orvik");
    // Five answers; the empty last one cancels the final open.
    f.services.fileAnswers = {a, a, b, c, QString()};
    f.window->Button1Click(); // save A to have something to open
    f.window->Button2Click(); // open A
    f.window->Button1Click(); // save B
    f.window->Button1Click(); // save C
    f.window->Button2Click(); // open, cancelled
    QCOMPARE(f.services.errors, QStringList());
    const auto& asks = f.services.fileAsks;
    QCOMPARE(asks.size(), 5);
    const bool saves[] = {true, false, true, true, false};
    // Nothing is proposed before any open; after A is opened, every later ask offers A, even after
    // B and C were saved.
    const QString proposed[] = {QString(), QString(), a, a, a};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(asks[i].save, saves[i]);
        QCOMPARE(asks[i].proposed, proposed[i]);
        QCOMPARE(asks[i].filters, kFileTypes);
    }
    QVERIFY(QFileInfo::exists(b) && QFileInfo::exists(c));
}

// Sets every control of the window to a value of its own, different from the defaults.
void fillControls(WindowFixture& f) {
    QWidget* w = f.window.get();
    for (const char* box :
         {"ChBFlags_0", "ChBFlags_1", "ChBFlags_2", "ChBFlags_3", "ChBFlags_4", "ChBFlags_5",
          "ChbClipVerif0", "ChbClipVerif3", "ChbClipVerif6", "ChbClipVerif7", "ChBClipNotVerif1",
          "ChBClipNotVerif4", "CHB_funkcjaczaswy"})
        findControl<QCheckBox>(w, box)->setChecked(true);
    int i = 0;
    for (auto* spin : w->findChildren<SpinEdit*>())
        spin->setValue(spin->minimum() + 1 + (++i % 7));
    for (auto* memo : w->findChildren<QPlainTextEdit*>())
        memo->setPlainText(memo->objectName() + "\nzażółć gęślą jaźń");
    for (auto* edit : w->findChildren<Edit*>()) {
        const QString name = edit->objectName();
        QString text;
        if (name.startsWith("ETSMS") || name.startsWith("ETSpecSMS"))
            text = "alarm " + name.mid(name.indexOf('W'));
        else if (name.startsWith("Enruser"))
            text = "+4860010020" + name.right(1);
        else if (name.startsWith("Eosoba"))
            text = "Łucja " + name.right(1);
        else if (name.startsWith("EZal") || name.startsWith("Ewyl"))
            text = name.mid(1, 1) + name.right(1);
        else if (name == "EPin")
            text = "1234";
        else if (name == "EPINMOD")
            text = "9876";
        else if (name == "Ecsms")
            text = "+48600999111";
        else
            continue;
        edit->setText(text);
    }
}

// A file saved and opened again, after a fresh start, gives back every control and every
// byte of the record, reserved ones included.
void TestFileCommands::saveThenOpenRestoresEverything() {
    QStringList saved;
    QByteArray record, notes;
    {
        WindowFixture f;
        fillControls(f);
        // Sets bytes 13, 40 and 85 to 88 to 0xA0 + offset % 16; byte 13 becomes 0xAD, byte 40
        // 0xA8.
        for (std::size_t reserved : {13, 40, 85, 86, 87, 88})
            settingsRecord().setByteAt(reserved, std::uint8_t(0xA0 + reserved % 16));
        saved = f.controls();
        f.services.fileAnswers = {path("full.orvik")};
        f.window->Button1Click();
        QCOMPARE(f.services.errors, QStringList());
        // Saving does not change what the controls show.
        QCOMPARE(f.controls(), saved);
        record = recordBytes();
        notes = notesBytes();
    }
    WindowFixture f;
    // A fresh start must differ from the filled state, or the comparisons below would prove
    // nothing.
    QVERIFY(f.controls() != saved);
    QVERIFY(recordBytes() != record);
    f.services.fileAnswers = {path("full.orvik")};
    f.window->Button2Click();
    QCOMPARE(f.services.errors, QStringList());
    QCOMPARE(f.controls(), saved);
    QCOMPARE(recordBytes(), record);
    QCOMPARE(notesBytes(), notes);
}

void TestFileCommands::notesKeepTheirLineEnds_data() {
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<QString>("typed"); // added at the note's end before saving, if any
    QTest::addColumn<QByteArray>("saved");
    // Mixed CR, LF, CR LF and a closing LF CR, plus a non-ASCII byte.
    const QByteArray mixed("klucz\ru s\xb9siada\nkod 12\r\nbrama\n\r");
    QTest::newRow("lone CR") << QByteArray("raz\rdwa") << QString() << QByteArray("raz\rdwa");
    QTest::newRow("lone LF") << QByteArray("raz\ndwa") << QString() << QByteArray("raz\ndwa");
    QTest::newRow("CR LF") << QByteArray("raz\r\ndwa") << QString() << QByteArray("raz\r\ndwa");
    QTest::newRow("mixed, ends in LF CR") << mixed << QString() << mixed;
    // The explicit length keeps the zero byte and the text after it.
    QTest::newRow("a zero byte inside")
        << QByteArray("raz\0dwa", 7) << QString() << QByteArray("raz\0dwa", 7);
    // A note the installer edits is written as the memo shows it, lines ended by CR LF.
    QTest::newRow("edited") << QByteArray("raz\rdwa\ntrzy") << QStringLiteral("!")
                            << QByteArray("raz\r\ndwa\r\ntrzy!");
}

// A note opened and saved untouched keeps its bytes: a memo shows every line end alike, so
// it cannot tell what it would write back.
void TestFileCommands::notesKeepTheirLineEnds() {
    QFETCH(QByteArray, note);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    UserNotesBlock notes;
    notes.setUserName(2, "Jan");
    notes.setUserNotes(2, note.toStdString());
    notes.setUserNotes(4, "bez zmian\r");
    const QString opened = path("klient.orvik");
    // The file is written straight from a notes block, not typed into the window.
    SaveSettingsFile(std::filesystem::path(opened.toStdU16String()), SettingsRecord(), notes);

    WindowFixture f;
    // The first answer opens the file, the second names the copy to save.
    f.services.fileAnswers = {opened, path("zapisany.orvik")};
    f.window->Button2Click();
    if (!typed.isEmpty()) {
        auto* memo = findControl<Memo>(f.window.get(), "Muser2");
        // Moves the cursor to the end so the typed text is appended.
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        memo->setTextCursor(end);
        QTest::keyClicks(memo, typed);
    }
    f.window->Button1Click();
    QCOMPARE(f.services.errors, QStringList());
    SettingsRecord record;
    UserNotesBlock back;
    LoadSettingsFile(std::filesystem::path(path("zapisany.orvik").toStdU16String()), record, back);
    QCOMPARE(QByteArray::fromStdString(back.userNotes(2)), saved);
    // User 4's note keeps its lone CR even when user 2's note was edited.
    QCOMPARE(QByteArray::fromStdString(back.userNotes(4)), QByteArray("bez zmian\r"));
    if (typed.isEmpty())
        QVERIFY(back == notes); // names and the rest of each area as well
}

// Cancelling either dialog stores nothing, not even the controls into the record.
void TestFileCommands::cancelChangesNothing() {
    WindowFixture f;
    fillControls(f);
    const State before = stateOf(f);
    // No answers are queued, so both dialogs come back without a name.
    f.window->Button1Click();
    f.window->Button2Click();
    QCOMPARE(f.services.fileAsks.size(), 2);
    QVERIFY(stateOf(f) == before);
    // Neither command created any file in the folder.
    QCOMPARE(dir.entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(f.services.errors, QStringList());
}

void TestFileCommands::failedOpenChangesNothing_data() {
    // A full-size buffer: zero record, lettered notes area, byte 11 set to 99.
    QByteArray full(2356, '\0');
    for (int i = 1228; i < 2356; ++i)
        full[i] = char('A' + i % 26);
    full[11] = char(99);
    QByteArray badTrailer = deflate(full);
    // Flipping the stream's last byte damages the zlib Adler-32 checksum, so the data inflates but
    // fails its check.
    badTrailer[badTrailer.size() - 1] = char(badTrailer.back() ^ 0x5A);

    QTest::addColumn<QString>("name");
    // QByteArray("") is empty but not null, so the "empty file" row writes a zero-byte file while
    // null rows write none.
    QTest::addColumn<QByteArray>("content"); // null: do not create the file
    QTest::newRow("text file") << "notes.orvik" << QByteArray("[settings]\nPIN=1234\n");
    QTest::newRow("empty file") << "empty.orvik" << QByteArray("");
    QTest::newRow("missing file") << "missing.orvik" << QByteArray();
    QTest::newRow("folder") << "folder.orvik" << QByteArray();
    QTest::newRow("cut stream") << "cut.orvik" << deflate(full).left(40);
    QTest::newRow("damaged after the record") << "trailer.orvik" << badTrailer;
    // A valid stream that holds only 2000 of the 2356 bytes.
    QTest::newRow("short data") << "short.orvik" << deflate(full.left(2000));
}

void TestFileCommands::failedOpenChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    // The "folder" row puts a directory where the file should be.
    if (name == "folder.orvik")
        QVERIFY(dir.mkdir(name));
    else if (!content.isNull())
        writeAll(path(name), content);

    WindowFixture f;
    fillControls(f); // typed but not stored: a reload from the record would show
    const State before = stateOf(f);
    f.services.fileAnswers = {path(name)};
    f.window->Button2Click();
    QCOMPARE(f.services.errors.size(), 1);
    // The single error must name the file that failed.
    QVERIFY2(f.services.errors[0].contains(name), qPrintable(f.services.errors[0]));
    // Record, notes and control texts are all unchanged.
    QVERIFY(stateOf(f) == before);
}

void TestFileCommands::saveIntoFolderFails() {
    WindowFixture f;
    QVERIFY(dir.mkdir("taken.orvik"));
    f.services.fileAnswers = {path("taken.orvik")};
    f.window->Button1Click();
    QCOMPARE(f.services.errors.size(), 1);
    QVERIFY2(f.services.errors[0].contains("taken.orvik"), qPrintable(f.services.errors[0]));
    // The folder is still a folder; the save did not replace it.
    QVERIFY(QFileInfo(path("taken.orvik")).isDir());
}

// A save that cannot write its data (here: a file-size limit, as a full disk would do)
// leaves the earlier file as it was.
void TestFileCommands::failedSaveKeepsOldFile() {
#if defined(Q_OS_UNIX)
    WindowFixture f;
    const QString target = path("kept.orvik");
    // The same name twice: once to create the file, once to overwrite it under the limit.
    f.services.fileAnswers = {target, target};
    f.window->Button1Click();
    const QByteArray old = readAll(target);
    QVERIFY(!old.isEmpty());

    {
        // The limit applies only inside this block and is lifted when it ends.
        const FileSizeLimit limit(8);
        QVERIFY(limit.isSet());
        f.window->Button1Click();
    }

    QCOMPARE(f.services.errors.size(), 1);
    QVERIFY2(f.services.errors[0].contains("kept.orvik"), qPrintable(f.services.errors[0]));
    // The old file keeps every byte after the failed overwrite.
    QCOMPARE(readAll(target), old);
    // No leftover temporary or partial file sits beside the target.
    QCOMPARE(dir.entryList(QDir::Files), QStringList{"kept.orvik"});
#else
    QSKIP("needs a file-size limit");
#endif
}

// A file named on the command line opens like "Odczytaj ...", and is then the name offered
// for saving, as a full path.
void TestFileCommands::commandLineFile() {
    {
        WindowFixture writer;
        settingsRecord().setCallTimer(55);
        SaveSettingsFile(path("cmd.orvik").toStdU16String(), settingsRecord(), userNotes());
    }
    WindowFixture f;
    const QString cwd = QDir::currentPath();
    // The working folder is switched so the relative name resolves to the test folder.
    QVERIFY(QDir::setCurrent(dir.absolutePath()));
    f.window->OpenCommandLineFile("cmd.orvik");
    // Restored before any check, so a failed comparison cannot leave the working folder changed.
    QDir::setCurrent(cwd);
    QCOMPARE(f.services.errors, QStringList());
    QCOMPARE(int(settingsRecord().callTimer()), 55);
    f.window->Button1Click();
    QCOMPARE(f.services.fileAsks.size(), 1);
    // QFileInfo equality compares the files meant, not the spelling of the paths.
    QCOMPARE(QFileInfo(f.services.fileAsks[0].proposed), QFileInfo(path("cmd.orvik")));
    QVERIFY(QFileInfo(f.services.fileAsks[0].proposed).isAbsolute());
}

void TestFileCommands::failureInTheProgramsLanguage_data() {
    QTest::addColumn<const Edition*>("edition");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: none; a folder for the save
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("reason"); // empty: the system's words
    // 2000 bytes inflate to less than a full settings file, which triggers the too-short message.
    QByteArray full(2356, 'x');
    for (const Edition* e : {&editionPl(), &editionEn()}) {
        const MessageTexts& m = e->messages;
        // The program name prefixes each row name, keeping rows unique across editions.
        const QString p = QString::fromLatin1(e->programName);
        QTest::addRow("%s, not a settings file", e->programName)
            << e << "notes.orvik" << QByteArray("PIN=1234\n") << false
            << QString::fromUtf8(m.fileDamaged);
        QTest::addRow("%s, too short", e->programName)
            << e << "short.orvik" << deflate(full.left(2000)) << false
            << QString::fromUtf8(m.fileTooShort);
        // An empty reason means the message ends with the system's words, not a program text.
        QTest::addRow("%s, missing", e->programName)
            << e << "missing.orvik" << QByteArray() << false << QString();
        QTest::addRow("%s, saving onto a folder", e->programName)
            << e << "taken.orvik" << QByteArray() << true << QString();
    }
}

void TestFileCommands::failureInTheProgramsLanguage() {
    QFETCH(const Edition*, edition);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, save);
    QFETCH(QString, reason);
    if (save)
        QVERIFY(dir.mkdir(name));
    else if (!content.isNull())
        writeAll(path(name), content);
    // The fixture runs in the row's edition, so messages come from its texts.
    WindowFixture f(*edition);
    f.services.fileAnswers = {path(name)};
    if (save)
        f.window->Button1Click();
    else
        f.window->Button2Click();
    QCOMPARE(f.services.errors.size(), 1);
    // The frame takes the path as %1 and the reason as %2.
    const QString frame = QString::fromUtf8(save ? edition->messages.fileSaveFailed
                                                 : edition->messages.fileOpenFailed);
    // With an empty reason, `start` is the message up to where the reason goes.
    const QString start = frame.arg(path(name), QString());
    if (!reason.isEmpty()) {
        QCOMPARE(f.services.errors[0], frame.arg(path(name), reason));
        return;
    }
    // The system's own words follow.
    QVERIFY2(f.services.errors[0].startsWith(start) && f.services.errors[0].size() > start.size(),
             qPrintable(f.services.errors[0]));
}

// The real file dialog: the two entries by their names, and "Wszystkie" listing every file.
void TestFileCommands::fileDialogEntries() {
    for (const char* file : {"a.orvik", "bez rozszerzenia", "notatki.txt"})
        writeAll(path(file), "x");
    // A real Services, so a real QFileDialog opens.
    Services services;
    QStringList types;
    QStringList orvikFiles;
    QStringList allFiles;
    QTimer look;
    // Polls every 10 ms until the file dialog is the active modal widget, then inspects it from
    // inside its own event loop.
    connect(&look, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        look.stop();
        // Qt's own dialog names these children; without them only the reject below runs, and the
        // comparisons fail.
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        if (combo && view) {
            for (int i = 0; i < combo->count(); ++i)
                types << combo->itemText(i);
            // Reads the names the view lists for its current folder, sorted.
            auto files = [&] {
                QStringList names;
                for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                    names << view->model()->index(r, 0, view->rootIndex()).data().toString();
                names.sort();
                return names;
            };
            // The folder is read in the background; the lists are compared below.
            static_cast<void>(QTest::qWaitFor([&] { return files().size() == 1; }, 5000));
            orvikFiles = files();
            combo->setCurrentIndex(1);
            // setCurrentIndex alone does not emit activated, which is the signal a person's choice
            // sends.
            emit combo->activated(1);
            static_cast<void>(QTest::qWaitFor([&] { return files().size() == 3; }, 5000));
            allFiles = files();
        }
        // Rejecting makes openFileName return an empty name.
        dialog->reject();
    });
    look.start(10);
    // Blocks in the dialog until the timer's handler rejects it.
    const QString chosen = services.openFileName(nullptr, path("a.orvik"), kFileTypes);
    QVERIFY(chosen.isEmpty());
    // Both entries appear by name alone, without their patterns.
    QCOMPARE(types, (QStringList{"pliki orvik", "Wszystkie"}));
    QCOMPARE(orvikFiles, QStringList{"a.orvik"});
    // "Wszystkie" also lists the file with no extension.
    QCOMPARE(allFiles, (QStringList{"a.orvik", "bez rozszerzenia", "notatki.txt"}));
}

QTEST_MAIN(TestFileCommands)
#include "tst_file_commands.moc"
