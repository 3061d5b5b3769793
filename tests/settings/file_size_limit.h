// A full disk for a test: while a FileSizeLimit lives, no file of this process grows beyond
// the bytes it names. A write past them fails with EFBIG instead of ending the process with
// SIGXFSZ; unlike a full disk, the limit holds for root too.
#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        restore_ = getrlimit(RLIMIT_FSIZE, &saved_) == 0;
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        set_ = restore_ && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }

    ~FileSizeLimit() {
        if (restore_)
            setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, handler_);
    }

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the system refused the limit.
    bool isSet() const { return set_; }

private:
    using Handler = void (*)(int);
    Handler handler_;
    rlimit saved_{};
    bool restore_ = false;
    bool set_ = false;
};

#endif
