// Runs a program as the unprivileged user "nobody", so that a test running as root can see
// the system refuse what it refuses to ordinary users. Unix only.
//
//   run_unprivileged PROGRAM [ARGUMENT...]
//
// Exit status 77 when the change of user is not possible here (no such user, no right to
// change users, the program cannot be started); otherwise the program's own.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kNotPossible = 77;

int notPossible(const char* what) {
    std::fprintf(stderr, "run_unprivileged: %s: %s\n", what, std::strerror(errno));
    return kNotPossible;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: run_unprivileged PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    errno = 0;
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr)
        return notPossible("no user \"nobody\"");
    // Opened before the change: the folders on the way to it may be closed to that user.
    const int program = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (program < 0)
        return notPossible(argv[1]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
        ::setuid(nobody->pw_uid) != 0)
        return notPossible("changing to the user \"nobody\"");
    if (::geteuid() == 0 || ::setuid(0) == 0) {
        errno = EPERM;
        return notPossible("still privileged after the change");
    }
    ::fexecve(program, argv + 1, environ);
    return notPossible(argv[1]);
}
