#include "platform/Sys.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include "console/Terminal.h"

namespace tanvel::sys {
namespace {

// open is variadic; the table holds a function of three arguments.
int openFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

const Calls real{openFile,  ::close,   ::pread, ::pwrite, ::write,  ::fsync,  ::fdatasync,
                 ::ftruncate, ::fstat, ::stat,  ::lstat,  ::access, ::fchmod, ::rename,
                 ::unlink,  ::flock,   ::opendir, ::readdir, ::closedir};
Calls current = real;

}  // namespace

Calls& calls() { return current; }
const Calls& realCalls() { return real; }

}  // namespace tanvel::sys

namespace tanvel {

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal : endingSignals) sigaddset(&ending, signal);
  for (int signal : otherEndingSignals) sigaddset(&ending, signal);
  sigprocmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace tanvel
