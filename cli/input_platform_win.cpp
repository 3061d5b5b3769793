// Opening an input file on Windows, where opening never waits for a pipe's other end.
#include "cli/input_file.h"

namespace zentaro::cli {

bool openForReading(QFile& file, const QString& path, std::string& error) {
    file.setFileName(path);
    if (file.open(QIODevice::ReadOnly))
        return true;
    error = file.errorString().toStdString();
    return false;
}

} // namespace zentaro::cli
