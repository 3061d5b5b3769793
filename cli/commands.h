// What the commands of zentaro-cli share: parsed arguments, errors with their exit status,
// and reading and writing files.
#pragma once

#include "cli/cli_app.h"
#include "edition/edition.h"
#include "settings/file_save.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace zentaro::cli {

// Ends a command: the message goes to standard error as one line, the status is the exit
// status.
class CliError : public std::runtime_error {
public:
    CliError(int status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

struct Args {
    std::string command;
    std::vector<QString> positional;
    std::map<std::string, std::vector<QString>> options; // by long name, every value given
    QStringList given; // the command's name and its arguments as given

    bool has(const std::string& name) const { return options.contains(name); }
    QString value(const std::string& name) const {
        const auto it = options.find(name);
        return it == options.end() || it->second.empty() ? QString() : it->second.back();
    }
    const std::vector<QString>& values(const std::string& name) const;
};

// The edition named by --edition, Polish when none is given.
const Edition& editionOf(const Args& args);

std::string str(const QString& s);

Settings readSettingsFile(const QString& path);
void writeSettingsFile(const QString& path, const Settings& s);
// Writes the whole content to a temporary file beside `path` and then puts it in place, so
// an existing file is replaced only by a complete one.
void writeFileBytes(const QString& path, const QByteArray& bytes,
                    FileAccess access = FileAccess::Default);

// Applies each "FIELD=VALUE" of --set; warnings are printed, a value the field cannot hold
// ends the command with the usage status.
void applySets(const Args& args, Settings& s, const Edition& edition, const Console& console);

void printWarnings(const Console& console, const std::string& where,
                   const std::vector<std::string>& warnings);

// The commands that talk to a module (link_commands.cpp).
int commandPorts(const Args& args, const Console& console);
int commandProgram(const Args& args, const Console& console);
int commandRead(const Args& args, const Console& console);
// The module's reply watch, shortened by --watch-ms for tests.
std::chrono::milliseconds watchInterval(const Args& args);

// A series of modules from a table (series_command.cpp).
int commandSeries(const Args& args, const Console& console);
extern const char kSeriesHelp[];

// The settings report as a PDF (report_command.cpp).
int commandReport(const Args& args, const Console& console);
extern const char kReportHelp[];

} // namespace zentaro::cli
