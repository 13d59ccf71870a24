#include "platform/SpoolerPrinter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "console/Failure.h"
#include "console/Cp437.h"
#include "platform/Sys.h"

extern char** environ;

namespace tanvel {
namespace {

// A spooler that goes away must show as failure 25, not end the program with SIGPIPE.
class SigpipeIgnored {
 public:
  SigpipeIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~SigpipeIgnored() { ::sigaction(SIGPIPE, &previous_, nullptr); }
  SigpipeIgnored(const SigpipeIgnored&) = delete;
  SigpipeIgnored& operator=(const SigpipeIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

// Owns the spawn attributes and file actions for the length of one spawn.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

SpoolerPrinter::~SpoolerPrinter() { finish(); }

void SpoolerPrinter::start() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw Failure{68, "printer"};

  SpawnSetup setup;
  // lp gets the pipe and nothing of the terminal: its messages go to /dev/null, and a
  // session of its own keeps it from opening /dev/tty (a password prompt, say) and from
  // the terminal's signals.
  posix_spawn_file_actions_adddup2(&setup.actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
  sigset_t none;
  sigemptyset(&none);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &pipeOnly);
  posix_spawnattr_setflags(&setup.attr,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  char lp[] = "lp";
  char silent[] = "-s";
  char* argv[] = {lp, silent, nullptr};
  pid_t pid = -1;
  int error = ::posix_spawnp(&pid, lp, &setup.actions, &setup.attr, argv, environ);
  ::close(fds[0]);
  if (error != 0) {
    ::close(fds[1]);
    throw Failure{68, "printer"};
  }
  child_ = pid;
  input_ = fds[1];
}

bool SpoolerPrinter::finish() {
  if (child_ < 0) return true;
  if (input_ >= 0) ::close(input_);
  input_ = -1;
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child_, &status, 0);
  } while (waited < 0 && errno == EINTR);
  child_ = -1;
  return waited >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void SpoolerPrinter::send(const std::string& bytes) {
  if (bytes.empty()) return;
  if (child_ < 0) start();
  std::string text = cp437ToUtf8(bytes);
  SigpipeIgnored guard;
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = sys::calls().write(input_, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      finish();
      throw Failure{25, "printer"};
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

void SpoolerPrinter::endJob() {
  if (!finish()) throw Failure{25, "printer"};
}

}  // namespace tanvel
