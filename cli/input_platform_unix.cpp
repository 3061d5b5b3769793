// Opening an input file on POSIX systems: without blocking, then blocking reads.
#include "cli/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zentaro::cli {

bool openForReading(QFile& file, const QString& path, std::string& error) {
    // Opening a named pipe for reading waits for a writer unless told not to; reading it
    // afterwards with blocking calls gives its data, or its end when there is no writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0 ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        error = std::strerror(errno ? errno : EIO);
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace zentaro::cli
