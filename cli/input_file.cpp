/*
 * Reads a whole input file into memory while capping its size, and refuses a folder, a file that
 * cannot be opened, oversized input and read errors with status 3, naming the file.
 */
#include "cli/input_file.h"

#include "cli/commands.h"

#include <QFileInfo>

#include <algorithm>

namespace zentaro::cli {

QByteArray readInputFile(const QString& path, qint64 limit, const std::string& tooLarge) {
    const std::string name = str(path);
    if (QFileInfo(path).isDir())
        throw CliError(kExitFile, name + ": is a folder");
    QFile f;
    std::string error;
    if (!openForReading(f, path, error))
        throw CliError(kExitFile, name + ": " + error);
    // A regular file's size is known at once; a pipe or a device shows it only by its end.
    if (!f.isSequential() && f.size() > limit)
        throw CliError(kExitFile, name + ": " + std::to_string(f.size()) + " bytes" + tooLarge);
    QByteArray bytes;
    for (;;) {
        // Asks for at most 64 KiB at a time and never for more than limit + 1 bytes in all, so one
        // byte past the limit proves the file too large: with a limit of 2048, after 2048 bytes it
        // asks for one more.
        const QByteArray chunk =
            f.read(std::min<qint64>(qint64{1} << 16, limit + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
        if (bytes.size() > limit)
            throw CliError(kExitFile,
                           name + ": more than " + std::to_string(limit) + " bytes" + tooLarge);
    }
    if (f.error() != QFileDevice::NoError)
        throw CliError(kExitFile, name + ": " + str(f.errorString()));
    return bytes;
}

} // namespace zentaro::cli
