// The real system-call table and the one in use.
#include "platform/Sys.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console/Terminal.h"

namespace tanvel::sys {
namespace {

// Each entry calls the system's function of its name (open is variadic, so the table
// cannot hold ::open itself).
const Calls real{
#define TANVEL_SYS_REAL(name, Result, Parameters, failed) \
  [](auto... args) -> Result { return ::name(args...); },
    TANVEL_SYS_CALLS(TANVEL_SYS_REAL)
#undef TANVEL_SYS_REAL
};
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
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&ending, signal);
  sigprocmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace tanvel
