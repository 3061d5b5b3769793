// Reading the files the tool takes in besides settings files: JSON documents and memory
// images.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace zentaro::cli {

// The whole of an input file of at most `limit` bytes. A folder, a file that cannot be opened
// or read, and a larger file are refused with CliError (exit status 3) naming the file; for a
// larger one the message gives its size ("N bytes", or "more than LIMIT bytes" where the size
// is not known before reading) followed by `tooLarge`. No more than limit + 1 bytes are ever
// read, so neither a device that never ends nor a huge file fills the memory.
QByteArray readInputFile(const QString& path, qint64 limit, const std::string& tooLarge);

// Opens `path` for reading (input_platform_*.cpp). A named pipe is opened without waiting for
// a writer, so that one without any reads as empty instead of keeping the tool waiting. False,
// with the system's reason in `error`, when the file cannot be opened.
bool openForReading(QFile& file, const QString& path, std::string& error);

} // namespace zentaro::cli
