/*
 * Runs one zentaro-cli command: runCli looks the first argument up in a static table of CommandDef
 * entries, parseArgs checks the remaining arguments against that entry's options and positional
 * counts and builds an Args, and the entry's run function does the work. Handlers read their
 * inputs with readSettingsFile or readInputFile and write with writeSettingsFile or
 * writeFileBytes. Each of these reports a failure by throwing CliError with the file status, so a
 * handler returns a status itself only when it succeeds. runCli turns a CliError into one line on
 * standard error plus its status, and any other standard exception into status 3. When help is
 * asked for, it is printed instead of running the command, before any file is touched.
 */
#include "cli/commands.h"

#include "cli/input_file.h"
#include "cli/settings_json.h"
#include "fields/settings_view.h"
#include "settings/eprom_image.h"
#include "settings/file_save.h"
#include "settings/settings_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <span>

namespace zentaro::cli {

namespace {

// Prefixes every error and warning line, and names the program in each usage hint.
constexpr const char* kProgram = "zentaro-cli";

// Printed for a bare --help, -h or help, and also when the word after it names no known command.
const char kUsage[] = R"(Usage: zentaro-cli COMMAND [options]

Settings files (*.orvik):
  new       write the settings the window saves right after it starts
  show      list every setting with the window's captions and units
  export    write a settings file as a JSON document
  import    write a settings file from a JSON document
  image     write the EPROM image that programming sends
  decode    turn a memory image into a settings file
  diff      list the settings in which two files differ
  report    write the settings report of a file as a PDF

Module:
  ports     list the serial ports
  program   write a settings file into a module
  read      read a module's settings into a settings file
  series    program a series of modules from a table of units

"zentaro-cli COMMAND --help" describes a command.

Exit status: 0 success; 1 diff found differences; 2 wrong usage (a --set value
included); 3 a file cannot be read or written, or holds something a field
cannot take; 4 the module did not answer, failed or its port would not open;
5 the module's memory differs from what was sent (program --verify).
"series": 0 every unit done, 2 the table has errors (nothing sent), 4 a unit
failed or was not done.
)";

// Appended to the help of each command that accepts --edition.
const char kEditionHelp[] =
    "  --edition pl|en|g3   the edition whose window is meant (default pl)\n";

// Appended to the help of export and import.
const char kJsonHelp[] = R"(
The JSON document has two objects, "record" and "notes", with one member per
field, named as the fields of the settings record (see "show", which names
each field after its caption). Fields with an index are arrays (eight inputs,
four users, two outputs), fields with two are arrays of pairs [input][reaction].
  - a number field holds a number 0..255;
  - an output code is a text: "" or its two characters;
  - a text is its characters (UTF-8; stored as Windows-1250). When the field's
    character area holds more after the text (left by an earlier, longer
    value) the text is written {"text": "...", "tail": "hex"}: "tail" is the
    rest of the area in hex, trailing zero bytes left out. A plain text clears
    that rest. A length byte beyond the capacity adds "length": n.
Every byte of the file has its place, so importing an export gives back the
same file.
)";

// Describes one option: `name` is the long form and the key under which Args stores its values,
// `shortName` is the one-letter form or 0 for none, `takesValue` separates options that take a
// value from flags, and `repeatable` allows more than one occurrence, keeping each value.
struct OptionDef {
    const char* name;
    char shortName;
    bool takesValue;
    bool repeatable;
    const char* names = nullptr; // what the value names, when it cannot be empty
};

// One command: the positional arguments are counted against minPositional..maxPositional after all
// options are parsed, `required` lists long names that must be present, `help` is printed for
// --help, and `run` returns the exit status when it finishes without throwing.
struct CommandDef {
    const char* name;
    int minPositional;
    int maxPositional;
    std::vector<OptionDef> options;
    std::vector<const char*> required;
    std::string help;
    int (*run)(const Args&, const Console&);
};

// Has no `names`, so an empty value gets past parsing and is then refused by editionOf as an
// unknown edition ''.
const OptionDef kEdition{"edition", 0, true, false};
const OptionDef kOutput{"output", 'o', true, false, "a file name"};
const OptionDef kBase{"base", 0, true, false, "a file name"};
const OptionDef kPort{"port", 0, true, false, "a port name"};
// The only repeatable option; every occurrence is kept in order for applySets.
const OptionDef kSet{"set", 0, true, true};
// A flag: parseArgs stores one empty value for it, so has() tells whether it was given.
const OptionDef kVerify{"verify", 0, false, false};
// Shortens the module's reply watch (milliseconds) so that tests need not wait 6 seconds.
const OptionDef kWatch{"watch-ms", 0, true, false};
const OptionDef kAcceptDamaged{"accept-damaged", 0, false, false};
const OptionDef kIncludeCodes{"include-codes", 0, false, false};
const OptionDef kBackup{"backup", 0, true, false, "a folder name"};
const OptionDef kTrace{"trace", 0, true, false, "a file name"};
const OptionDef kTraceCodes{"trace-codes", 0, false, false};
const OptionDef kSeriesOut{"out", 0, true, false, "a folder name"};
const OptionDef kReport{"report", 0, false, false};
const OptionDef kWaitPort{"wait-port", 0, false, false};
const OptionDef kNoBackup{"no-backup-if-unreadable", 0, false, false};
// A file listing the "serial ports" --wait-port sees, one a line, read anew at every look:
// lets tests stand module simulators in for adapters being plugged in.
const OptionDef kPortList{"port-list", 0, true, false, "a file name"};
// Appended to the help of program and read.
const char kTraceHelp[] =
    "  --trace FILE         write the exchange log into FILE (a regular file, readable\n"
    "                       by you alone): every byte sent and received, with times,\n"
    "                       and how each exchange ended; the SIM PIN's and the SMS\n"
    "                       access code's bytes show as \"*\"\n"
    "  --trace-codes        show those codes in the trace as they were sent\n";

// An export takes a few kilobytes; a document a thousand times larger is none, whatever it
// holds.
constexpr qint64 kMaxJsonBytes = qint64{4} << 20;
// Follows the size in readInputFile's message, e.g. "doc.json: 5000000 bytes, too large ..."; the
// limit is 4 << 20 = 4194304 bytes.
constexpr char kJsonTooLarge[] = ", too large for a settings document (4 MiB at most)";
// Serves both as readInputFile's suffix for a larger file and as decode's own message for a file
// of the wrong size.
constexpr char kImageSizes[] = ", a memory image has 2048 (or 1700 as read)";

// The settings that import and decode write over: the --base file, or the same window defaults
// that "new" writes for the edition; a base that cannot be read ends the command with status 3.
Settings baseOrDefaults(const Args& args, const Edition& edition) {
    return args.has("base") ? readSettingsFile(args.value("base")) : windowDefaults(edition);
}

// --output is required and may not be empty, so value() here always names a file.
int commandNew(const Args& args, const Console&) {
    writeSettingsFile(args.value("output"), windowDefaults(editionOf(args)));
    return kExitOk;
}

// positional[0] exists because show takes exactly one positional argument.
int commandShow(const Args& args, const Console& console) {
    console.out(showText(readSettingsFile(args.positional[0]), editionOf(args)));
    return kExitOk;
}

// Without -o the JSON goes to standard output, so an export can be piped.
int commandExport(const Args& args, const Console& console) {
    const QByteArray json = exportJson(readSettingsFile(args.positional[0]));
    if (args.has("output"))
        writeFileBytes(args.value("output"), json);
    else
        console.out(json.toStdString());
    return kExitOk;
}

// The steps are ordered so that nothing is written unless every earlier step succeeds: the edition
// is checked first, then the base is read, then the JSON is read and applied to the base in place,
// then warnings are printed, and only then is the output written.
int commandImport(const Args& args, const Console& console) {
    const Edition& edition = editionOf(args);
    const QString jsonPath = args.positional[0];
    Settings s = baseOrDefaults(args, edition);
    // At most kMaxJsonBytes are read, so a huge file or an endless device is refused rather than
    // loaded.
    const QByteArray json = readInputFile(jsonPath, kMaxJsonBytes, kJsonTooLarge);
    std::vector<std::string> warnings;
    try {
        importJson(json, s, edition, warnings);
    } catch (const InputError& e) {
        throw CliError(kExitFile, str(jsonPath) + ": " + e.what());
    }
    // Warnings go out before the write, so they show even when the write then fails.
    printWarnings(console, str(jsonPath), warnings);
    writeSettingsFile(args.value("output"), s);
    return kExitOk;
}

// Only the record is encoded; the notes of the settings file have no place in the image.
int commandImage(const Args& args, const Console&) {
    const Settings s = readSettingsFile(args.positional[0]);
    EpromImage image;
    EncodeImage(s.record, image);
    writeFileBytes(args.value("output"), QByteArray(reinterpret_cast<const char*>(image.data()),
                                                    qsizetype(image.size())));
    return kExitOk;
}

int commandDecode(const Args& args, const Console&) {
    const QString imagePath = args.positional[0];
    // The read limit is one whole image, so a larger file is refused while reading; a smaller one,
    // e.g. 1000 bytes, passes the read and is then refused as "1000 bytes, a memory image has 2048
    // (or 1700 as read)".
    const QByteArray bytes = readInputFile(imagePath, EpromImage::kSize, kImageSizes);
    // A whole image, or the 1700 bytes a module sends back (the rest is zero then).
    if (bytes.size() != qsizetype(EpromImage::kSize) && bytes.size() != 1700)
        throw CliError(kExitFile, str(imagePath) + ": " + std::to_string(bytes.size()) + " bytes" +
                                      kImageSizes);
    // The base is read only after the image has passed its size check; the edition matters only
    // when there is no --base.
    Settings s = baseOrDefaults(args, editionOf(args));
    EpromImage image;
    // Copies exactly the bytes that were read, which the checks above bound to kSize, so a
    // 1700-byte read fills only the image's first 1700 bytes.
    std::memcpy(image.data(), bytes.constData(), std::size_t(bytes.size()));
    // Only the record is decoded; the notes stay those of the base.
    DecodeImage(image, s.record);
    writeSettingsFile(args.value("output"), s);
    return kExitOk;
}

// Both files are read before comparing, so an unreadable B ends with status 3 even when A reads.
int commandDiff(const Args& args, const Console& console) {
    const Settings a = readSettingsFile(args.positional[0]);
    const Settings b = readSettingsFile(args.positional[1]);
    const std::vector<std::string> lines = diffLines(a, b, editionOf(args));
    for (const std::string& line : lines)
        console.out(line + "\n");
    // kExitDiffer (1) as soon as one line is listed, so scripts can test for differences by the
    // status alone.
    return lines.empty() ? kExitOk : kExitDiffer;
}

// Built on the first call and kept for the program's life, so findCommand can hand out pointers
// into it. An option absent from a command's list is unknown to that command, e.g. --verify given
// to read is refused by parseArgs. Help texts start as std::string because two character arrays
// cannot be joined with +.
const std::vector<CommandDef>& commands() {
    static const std::vector<CommandDef> table = {
        {"new",
         0,
         0,
         {kEdition, kOutput},
         {"output"},
         std::string("Usage: zentaro-cli new [--edition pl|en|g3] -o FILE.orvik\n\n"
                     "Writes the settings file that the edition's window saves right after it\n"
                     "starts: the factory defaults, with every value below its field's minimum\n"
                     "raised to it as the window's fields do.\n\n") +
             kEditionHelp + "  -o, --output FILE    the settings file to write\n",
         commandNew},
        {"show",
         1,
         1,
         {kEdition},
         {},
         std::string("Usage: zentaro-cli show FILE.orvik [--edition pl|en|g3]\n\n"
                     "Lists every setting, tab by tab and group by group, with the captions and\n"
                     "units of the edition's window, each followed by its field name (for\n"
                     "--set and JSON). User names and notes included.\n\n") +
             kEditionHelp,
         commandShow},
        {"export",
         1,
         1,
         {kOutput},
         {},
         std::string("Usage: zentaro-cli export FILE.orvik [-o FILE.json]\n\n"
                     "Writes both blocks of the settings file as a JSON document, to standard\n"
                     "output when no file is given.\n\n"
                     "  -o, --output FILE    the JSON file to write\n") +
             kJsonHelp,
         commandExport},
        {"import",
         1,
         1,
         {kOutput, kBase, kEdition},
         {"output"},
         std::string("Usage: zentaro-cli import FILE.json -o FILE.orvik [--base FILE.orvik]\n\n"
                     "Writes a settings file from a JSON document. Members left out, and array\n"
                     "elements given as null, keep the value of the base (the settings of\n"
                     "\"new\" when there is none), so a short document of changes will do;\n"
                     "fields may also be listed at the top level of the document. A value of\n"
                     "the wrong type or one the field cannot hold is refused, naming the\n"
                     "member, and nothing is written (exit status 3); so is a member given\n"
                     "twice. A value outside the window's limits is taken with a warning\n"
                     "naming the limit.\n\n"
                     "  -o, --output FILE    the settings file to write\n"
                     "  --base FILE          the settings the document changes\n") +
             kEditionHelp + kJsonHelp,
         commandImport},
        {"image",
         1,
         1,
         {kOutput},
         {"output"},
         "Usage: zentaro-cli image FILE.orvik -o IMAGE.bin\n\n"
         "Writes the 2048-byte EPROM image that encoding the file's settings gives, as\n"
         "they stand in the file: what \"program\" sends (its first 1195 bytes).\n\n"
         "  -o, --output FILE    the image file to write\n",
         commandImage},
        {"decode",
         1,
         1,
         {kOutput, kBase, kEdition},
         {"output"},
         std::string("Usage: zentaro-cli decode IMAGE.bin -o FILE.orvik [--base FILE.orvik]\n\n"
                     "Decodes a memory image (2048 bytes, or the 1700 bytes a module sends\n"
                     "back) over the settings of the base (those of \"new\" when there is none).\n"
                     "The user names and notes, the reserved bytes and the rest of each text's\n"
                     "character area come from the base.\n\n"
                     "  -o, --output FILE    the settings file to write\n"
                     "  --base FILE          the settings the image is decoded over\n") +
             kEditionHelp,
         commandDecode},
        {"diff",
         2,
         2,
         {kEdition},
         {},
         std::string("Usage: zentaro-cli diff A.orvik B.orvik [--edition pl|en|g3]\n\n"
                     "Lists the settings that differ, by the window's caption and by field, with\n"
                     "the value in A and the value in B. Exit status 0 when the files hold the\n"
                     "same 2356 bytes, 1 when they differ.\n\n") +
             kEditionHelp,
         commandDiff},
        {"report",
         1,
         1,
         {kOutput, kEdition, kIncludeCodes},
         {"output"},
         kReportHelp,
         commandReport},
        {"ports",
         0,
         0,
         {},
         {},
         "Usage: zentaro-cli ports\n\n"
         "Lists the machine's serial ports in the order of the window's port list.\n",
         commandPorts},
        {"program",
         1,
         1,
         {kPort, kSet, kVerify, kBackup, kNoBackup, kTrace, kTraceCodes, kEdition, kWatch},
         {"port"},
         std::string("Usage: zentaro-cli program --port PORT FILE.orvik [--set FIELD=VALUE ...]\n"
                     "                           [--verify] [--backup DIR\n"
                     "                           [--no-backup-if-unreadable]]\n"
                     "                           [--trace FILE [--trace-codes]]\n"
                     "                           [--edition pl|en|g3]\n\n"
                     "Writes the file's settings into the module on PORT, as the window's\n"
                     "\"programuj\" does, and shows the window's lines in the edition's language,\n"
                     "with a progress bar on a terminal. User numbers of 1 or 2 characters are\n"
                     "refused, as in the window.\n\n"
                     "  --port PORT          the module's serial port (see \"ports\")\n"
                     "  --set FIELD=VALUE    change one field for this module only, e.g.\n"
                     "                       --set userNumber.1=+48600100200; checked as by\n"
                     "                       \"import\"; may be repeated\n"
                     "  --verify             read the module back afterwards and compare every\n"
                     "                       image byte sent (exit status 5 when one differs);\n"
                     "                       data that fail the image's checks are read again,\n"
                     "                       up to 3 reads, until two agree; otherwise it is\n"
                     "                       not verified (status 4)\n"
                     "  --backup DIR         first read the module and save its settings in DIR\n"
                     "                       (a new file, readable by you alone; its name is\n"
                     "                       printed); when that fails, nothing is sent (exit\n"
                     "                       status 4). Data that fail the image's checks are\n"
                     "                       read again, up to 3 reads; if they still fail,\n"
                     "                       nothing is sent (exit status 4)\n"
                     "  --no-backup-if-unreadable\n"
                     "                       with --backup: when every read fails the checks\n"
                     "                       (a module never programmed), program it without a\n"
                     "                       backup\n") +
             kTraceHelp + kEditionHelp,
         commandProgram},
        {"read",
         0,
         0,
         {kPort, kOutput, kBase, kEdition, kWatch, kAcceptDamaged, kTrace, kTraceCodes},
         {"port", "output"},
         std::string("Usage: zentaro-cli read --port PORT -o FILE.orvik [--base FILE.orvik]\n"
                     "                        [--accept-damaged] [--trace FILE]\n\n"
                     "Reads the settings of the module on PORT, as the window's \"Odczyt\n"
                     "ustawień.\" does, and writes them over the settings of the base (those of\n"
                     "\"new\" when there is none); the user names and notes of the base are\n"
                     "kept. Data that fail the memory image's own checks (the markers in bytes\n"
                     "0 and 1, the checksum in byte 41) are damaged or come from a module that\n"
                     "was never programmed: they are refused with exit status 4.\n\n"
                     "  --port PORT          the module's serial port (see \"ports\")\n"
                     "  -o, --output FILE    the settings file to write\n"
                     "  --base FILE          the settings the module's are read over\n"
                     "  --accept-damaged     write data that fail the checks all the same\n") +
             kTraceHelp + kEditionHelp,
         commandRead},
        {"series",
         1,
         1,
         {kBase, kPort, kSeriesOut, kReport, kEdition, kWaitPort, kNoBackup, kWatch, kPortList},
         {"base", "out"},
         kSeriesHelp,
         commandSeries},
    };
    return table;
}

// Linear search by exact name; returns nullptr for an unknown name, which runCli turns into a
// usage error, or into the general usage after help.
const CommandDef* findCommand(const std::string& name) {
    for (const CommandDef& c : commands())
        if (name == c.name)
            return &c;
    return nullptr;
}

// Parses the arguments after the command's name. `wantsHelp` is set by --help/-h.
Args parseArgs(const CommandDef& command, const QStringList& list, bool& wantsHelp) {
    Args args;
    args.command = command.name;
    // Builds, for the caller to throw, a status-2 error naming the command and pointing at its
    // help, e.g. "show: a file is missing (see zentaro-cli show --help)".
    const auto usage = [&](const std::string& what) {
        return CliError(kExitUsage, std::string(command.name) + ": " + what + " (see " + kProgram +
                                        " " + command.name + " --help)");
    };
    bool optionsEnded = false;
    for (qsizetype k = 0; k < list.size(); ++k) {
        const QString arg = list[k];
        // An argument is positional when it comes after "--", does not start with '-', or is
        // exactly "-"; an empty argument lands here too, since it does not start with '-', and is
        // refused.
        if (optionsEnded || !arg.startsWith('-') || arg == "-") {
            if (arg.isEmpty())
                throw usage("a file name is empty");
            args.positional.push_back(arg);
            continue;
        }
        // Everything after "--" is positional, so a file named "-x" can still be given.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Help ends parsing at once, so options and counts after it are not checked; an error met
        // earlier has already been thrown.
        if (arg == "--help" || arg == "-h") {
            wantsHelp = true;
            return args;
        }
        // Long options drop "--" and short ones drop "-"; a short option with attached text, e.g.
        // "-ofile", leaves a name longer than one letter, which matches nothing and is refused as
        // unknown.
        QString name = arg.startsWith("--") ? arg.mid(2) : arg.mid(1);
        std::optional<QString> inlineValue;
        // Only long options take "=VALUE", split at the first '=': "--set=userNumber.1=+48" gives
        // the name "set" and the value "userNumber.1=+48".
        if (const qsizetype eq = name.indexOf('='); arg.startsWith("--") && eq >= 0) {
            inlineValue = name.mid(eq + 1);
            name.truncate(eq);
        }
        const auto it = std::ranges::find_if(command.options, [&](const OptionDef& o) {
            return arg.startsWith("--") ? name == o.name
                                        : name.size() == 1 && name[0] == QChar(o.shortName);
        });
        if (it == command.options.end())
            throw usage("unknown option " + str(arg));
        // Stored under the long name whichever form was typed, so -o and --output share one entry
        // and count as the same option given twice.
        std::vector<QString>& values = args.options[it->name];
        if (!values.empty() && !it->repeatable)
            throw usage(std::string("--") + it->name + " given twice");
        // A flag keeps one empty value so that has() is true; "--verify=x" is refused.
        if (!it->takesValue) {
            if (inlineValue)
                throw usage(std::string("--") + it->name + " takes no value");
            values.push_back(QString());
            continue;
        }
        // The next argument is taken as the value whatever it looks like, so "-o --verify" names
        // an output file "--verify".
        if (!inlineValue) {
            if (k + 1 >= list.size())
                throw usage(str(arg) + " needs a value");
            inlineValue = list[++k];
        }
        // An empty value is refused here only for options that have `names`; others, such as
        // --edition and --set, pass it on to be judged later.
        if (inlineValue->isEmpty() && it->names)
            throw usage(std::string("--") + it->name + " needs " + it->names +
                        ", not an empty text");
        values.push_back(*inlineValue);
    }
    // Counts are checked only after every option has been parsed, so an option error is reported
    // first.
    const int n = int(args.positional.size());
    if (n < command.minPositional)
        throw usage(command.minPositional == 1 ? "a file is missing" : "files are missing");
    // Names the first surplus argument: "show a b" reports "unexpected argument b".
    if (n > command.maxPositional)
        throw usage("unexpected argument " +
                    str(args.positional[std::size_t(command.maxPositional)]));
    // Required options are checked last, in the order the table lists them.
    for (const char* r : command.required)
        if (!args.has(r))
            throw usage(std::string("--") + r + " is required");
    return args;
}

} // namespace

// Returns a static empty vector for an option that was not given, so callers can loop over
// values("set") without checking has() first.
const std::vector<QString>& Args::values(const std::string& name) const {
    static const std::vector<QString> none;
    const auto it = options.find(name);
    return it == options.end() ? none : it->second;
}

// Converts through UTF-8, the form used in every message.
std::string str(const QString& s) {
    return s.toStdString();
}

// A bad --edition is reported only when a handler reaches this call: import makes it first, diff
// only after reading both files. Any name other than pl, en or g3, the empty one included, ends
// the command with the usage status.
const Edition& editionOf(const Args& args) {
    const QString name = args.has("edition") ? args.value("edition") : QStringLiteral("pl");
    if (name == "pl")
        return editionPl();
    if (name == "en")
        return editionEn();
    if (name == "g3")
        return editionG3();
    throw CliError(kExitUsage,
                   args.command + ": unknown edition '" + str(name) + "' (pl, en or g3)");
}

// The path is handed to std::filesystem::path as UTF-16; a SettingsFileError becomes status 3 with
// the file name and the library's reason, and any other exception goes on to runCli.
Settings readSettingsFile(const QString& path) {
    Settings s;
    try {
        LoadSettingsFile(std::filesystem::path(path.toStdU16String()), s.record, s.notes);
    } catch (const SettingsFileError& e) {
        throw CliError(kExitFile, str(path) + ": " + e.reason());
    }
    return s;
}

// The settings library's save, which replaces an existing file only with a complete one.
void writeSettingsFile(const QString& path, const Settings& s) {
    try {
        SaveSettingsFile(std::filesystem::path(path.toStdU16String()), s.record, s.notes);
    } catch (const SettingsFileError& e) {
        throw CliError(kExitFile, str(path) + ": " + e.reason());
    }
}

// The settings library's save, as for settings files: a full disk or any other failure
// leaves an existing file as it was, and a device or pipe (-o /dev/stdout) is written to.
void writeFileBytes(const QString& path, const QByteArray& bytes, FileAccess access) {
    // A view over the QByteArray's bytes, typed as unsigned char for writeFileAtomically.
    const auto data = std::span(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                static_cast<std::size_t>(bytes.size()));
    // writeFileAtomically returns a reason only on failure; std::nullopt means the file was
    // written.
    if (const std::optional<std::string> reason =
            writeFileAtomically(std::filesystem::path(path.toStdU16String()), data, access))
        throw CliError(kExitFile, str(path) + ": " + *reason);
}

// One line per warning on standard error, e.g. "zentaro-cli: warning: doc.json: ..."; nothing is
// printed when the list is empty.
void printWarnings(const Console& console, const std::string& where,
                   const std::vector<std::string>& warnings) {
    for (const std::string& w : warnings)
        console.err(std::string(kProgram) + ": warning: " + where + ": " + w);
}

// Assignments are applied in the order given, each to the settings as the previous one left them.
// The first one refused ends the command with status 2, and the warnings gathered up to then are
// not printed.
void applySets(const Args& args, Settings& s, const Edition& edition, const Console& console) {
    std::vector<std::string> warnings;
    for (const QString& assignment : args.values("set")) {
        try {
            // Before the text becomes UTF-8, which has no way to carry half a surrogate pair.
            refuseLoneSurrogates(assignment, str(assignment.section(u'=', 0, 0)));
            applyAssignment(str(assignment), s, edition, warnings);
        } catch (const InputError& e) {
            throw CliError(kExitUsage, "--set " + std::string(e.what()));
        }
    }
    printWarnings(console, "--set", warnings);
}

// Returns the exit status instead of exiting, and writes only through `console`.
int runCli(const QStringList& argList, const Console& console) {
    try {
        // No arguments at all is a usage error (status 2).
        if (argList.isEmpty()) {
            console.err(std::string(kProgram) + ": a command is missing (see " + kProgram +
                        " --help)");
            return kExitUsage;
        }
        const std::string name = str(argList.front());
        // "help show" or "--help show" prints show's help; an unknown or absent second word prints
        // the general usage, still with status 0.
        if (name == "--help" || name == "-h" || name == "help") {
            const CommandDef* command = argList.size() > 1 ? findCommand(str(argList[1])) : nullptr;
            console.out(command ? command->help : kUsage);
            return kExitOk;
        }
        const CommandDef* command = findCommand(name);
        if (!command)
            throw CliError(kExitUsage,
                           "unknown command '" + name + "' (see " + kProgram + " --help)");
        bool wantsHelp = false;
        Args args = parseArgs(*command, argList.mid(1), wantsHelp);
        // Kept after parsing so that handlers can see the arguments exactly as typed, the
        // command's name included.
        args.given = argList;
        if (wantsHelp) {
            console.out(command->help);
            return kExitOk;
        }
        return command->run(args, console);
    } catch (const CliError& e) {
        console.err(std::string(kProgram) + ": " + e.what());
        return e.status();
    } catch (const std::bad_alloc&) {
        console.err(std::string(kProgram) + ": not enough memory to finish the command");
        return kExitFile;
    } catch (const std::exception& e) {
        console.err(std::string(kProgram) + ": " + e.what());
        return kExitFile;
    }
}

} // namespace zentaro::cli
