// TANVEL_SYS_CALLS: the seam every system call and environment read goes through.
#pragma once

#include <dirent.h>
#include <iconv.h>
#include <locale.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <ctime>

// Every system call on the data files and their folder, and those of the command line
// (its inputs and outputs, the folder it enters, the clock, the character conversion,
// the libraries a few commands load, the user's locale),
// goes through this table, so a test can make one fail (ENOSPC, EIO, EROFS, EINTR ...),
// count the calls, and check the failure code and the files afterwards. The print
// spooler's writes go through it too; the terminal backend's calls do not.
namespace tanvel::sys {

// The one list of the table's entries: name, result, parameters, and what the call
// gives when it fails (with errno set). The table, the real calls, the tests' SysCall
// names and their override hooks are all made from it.
#define TANVEL_SYS_CALLS(X)                                                                  \
  X(open, int, (const char* path, int flags, mode_t mode), -1)                               \
  X(close, int, (int fd), -1)                                                                \
  X(read, ssize_t, (int fd, void* buf, size_t count), -1)                                    \
  X(pread, ssize_t, (int fd, void* buf, size_t count, off_t offset), -1)                     \
  X(pwrite, ssize_t, (int fd, const void* buf, size_t count, off_t offset), -1)              \
  X(write, ssize_t, (int fd, const void* buf, size_t count), -1)                             \
  X(fsync, int, (int fd), -1)                                                                \
  X(fdatasync, int, (int fd), -1)                                                            \
  X(ftruncate, int, (int fd, off_t length), -1)                                              \
  X(fstat, int, (int fd, struct stat* st), -1)                                               \
  X(stat, int, (const char* path, struct stat* st), -1)                                      \
  X(lstat, int, (const char* path, struct stat* st), -1)                                     \
  X(access, int, (const char* path, int mode), -1)                                           \
  X(fchmod, int, (int fd, mode_t mode), -1)                                                  \
  X(fchown, int, (int fd, uid_t owner, gid_t group), -1)                                     \
  X(rename, int, (const char* from, const char* to), -1)                                     \
  X(unlink, int, (const char* path), -1)                                                     \
  X(mkdir, int, (const char* path, mode_t mode), -1)                                         \
  X(rmdir, int, (const char* path), -1)                                                      \
  X(flock, int, (int fd, int operation), -1)                                                 \
  X(opendir, DIR*, (const char* path), nullptr)                                              \
  X(readdir, dirent*, (DIR * dir), nullptr)                                                  \
  X(closedir, int, (DIR * dir), -1)                                                          \
  X(chdir, int, (const char* path), -1)                                                      \
  X(fchdir, int, (int fd), -1)                                                               \
  X(getcwd, char*, (char* buf, size_t size), nullptr)                                        \
  X(readlink, ssize_t, (const char* path, char* buf, size_t size), -1)                       \
  X(realpath, char*, (const char* path, char* resolved), nullptr)                            \
  X(time, time_t, (time_t * now), static_cast<time_t>(-1))                                   \
  X(isatty, int, (int fd), 0)                                                                \
  X(getenv, char*, (const char* name), nullptr)                                              \
  X(iconv_open, iconv_t, (const char* to, const char* from), reinterpret_cast<iconv_t>(-1)) \
  X(iconv, size_t, (iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft),    \
    static_cast<size_t>(-1))                                                                \
  X(dlopen, void*, (const char* file, int mode), nullptr)                                    \
  X(dlsym, void*, (void* handle, const char* name), nullptr)                                 \
  X(newlocale, locale_t, (int mask, const char* name, locale_t base), static_cast<locale_t>(nullptr))

struct Calls {
#define TANVEL_SYS_ENTRY(name, Result, Parameters, failed) Result(*name) Parameters;
  TANVEL_SYS_CALLS(TANVEL_SYS_ENTRY)
#undef TANVEL_SYS_ENTRY
};

// The table in use. Tests change it only through tests/support/SysOverride.h, which
// puts the real calls back (realCalls()) when it goes.
Calls& calls();
const Calls& realCalls();

// The call again for as long as a signal cuts it short (it fails with EINTR): the
// result of the first one that was not interrupted.
template <typename Call>
auto retryInterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (!(result == static_cast<decltype(result)>(-1) && errno == EINTR)) return result;
  }
}

}  // namespace tanvel::sys

namespace tanvel {

// The ending signals (console/Terminal.h: SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1 ...)
// held back while it lives, for a command that changes several files and must not stop
// half way (a log's records deleted but its slot not yet blank). One that comes
// meanwhile is delivered when it goes, and the terminal acts on it at its next wait.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace tanvel
