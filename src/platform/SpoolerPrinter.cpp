// The print spooler as the console's printer: lp run without a shell, never able to hold
// the program.
#include "platform/SpoolerPrinter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Cp437.h"
#include "core/Failure.h"
#include "platform/Sys.h"

extern char** environ;

namespace tanvel {
namespace {

// How long one look at lp lasts before the user is looked at again.
constexpr int sliceMs = 100;
// How long lp has to end after SIGTERM before it and its group are killed.
constexpr int termGraceMs = 1000;
// lp's messages are kept to this length: a line for standard error, not a log.
constexpr std::size_t lineLimit = 300;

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

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

int millisecondsUntil(std::chrono::steady_clock::time_point when) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

std::string seconds(int milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", milliseconds / 1000.0);
  return text;
}

// lp's words go to standard error on the user's terminal, and a queue's state message
// comes from whatever printer the server talks to: no control may pass, C1 included.
std::string harmless(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    auto byte = static_cast<unsigned char>(line[i]);
    if (byte < 32 || byte == 127) {
      out += '?';
    } else if (byte == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(line[i + 1]) <= 0x9F) {
      out += '?';
      ++i;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  constexpr std::string_view blanks = " \t\n\r\f\v";
  for (std::size_t at = 0;;) {
    at = text.find_first_not_of(blanks, at);
    if (at == std::string_view::npos) return out;
    std::size_t end = std::min(text.find_first_of(blanks, at), text.size());
    out.emplace_back(text.substr(at, end - at));
    at = end;
  }
}

}  // namespace

SpoolerPrinter::~SpoolerPrinter() {
  if (child_ < 0) return;
  closeInput();
  if (awaitEnd(nullptr, limits_.leftOpenMs, "")) {
    reap();
  } else {
    endLp();
  }
}

void SpoolerPrinter::titleJobs(std::string_view title) { title_ = cp437ToUtf8(title); }

void SpoolerPrinter::start() {
  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) throw Failure{Failure::deviceUnavailable, "printer", "printing failed: " + std::string(std::strerror(errno))};
  if (::pipe2(out, O_CLOEXEC) != 0) {
    int error = errno;
    ::close(in[0]);
    ::close(in[1]);
    throw Failure{Failure::deviceUnavailable, "printer", "printing failed: " + std::string(std::strerror(error))};
  }

  SpawnSetup setup;
  // lp gets the pipes and nothing of the terminal: what it says is kept for a failure's
  // detail, and a session of its own keeps it from opening /dev/tty (a password prompt,
  // say) and from the terminal's signals, and lets it be ended with all it started.
  posix_spawn_file_actions_adddup2(&setup.actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, out[1], STDERR_FILENO);
  sigset_t none;
  sigemptyset(&none);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &pipeOnly);
  posix_spawnattr_setflags(&setup.attr,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

  std::vector<std::string> args{"lp", "-s"};
  if (!title_.empty()) {
    args.emplace_back("-t");
    args.push_back(title_);
  }
  for (std::string& word : words(defaultOptions)) args.push_back(std::move(word));
  if (const char* options = sys::calls().getenv("TANVEL_LP_OPTIONS")) {
    for (std::string& word : words(options)) args.push_back(std::move(word));
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  int error = ::posix_spawnp(&pid, "lp", &setup.actions, &setup.attr, argv.data(), environ);
  ::close(in[0]);
  ::close(out[1]);
  if (error != 0) {
    ::close(in[1]);
    ::close(out[0]);
    throw Failure{Failure::deviceUnavailable, "printer", "printing failed: cannot run lp: " + std::string(std::strerror(error))};
  }
  child_ = pid;
  input_ = in[1];
  output_ = out[0];
  ::fcntl(input_, F_SETFL, O_NONBLOCK);
  ::fcntl(output_, F_SETFL, O_NONBLOCK);
#ifdef SYS_pidfd_open
  // Wakes the waits the moment lp ends; without it they notice within a slice.
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#endif
  ended_ = false;
  partialLine_.clear();
  lastLine_.clear();
}

void SpoolerPrinter::send(std::string_view text, PrintWatch& watch) {
  if (text.empty()) return;
  if (child_ < 0) start();
  write(cp437ToUtf8(text), watch);
}

void SpoolerPrinter::endLine(PrintWatch& watch) {
  if (child_ < 0) start();
  write("\r\n", watch);
}

void SpoolerPrinter::write(std::string_view bytes, PrintWatch& watch) {
  SigpipeIgnored guard;
  auto lastTaken = Clock::now();
  while (!bytes.empty()) {
    const ssize_t n = sys::retryInterrupted([&] { return sys::calls().write(input_, bytes.data(), bytes.size()); });
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      lastTaken = Clock::now();
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      look(true, sliceMs);
      if (userStops(watch)) abandon("printing stopped with the space bar: lp was not taking the job");
      if (Clock::now() - lastTaken >= std::chrono::milliseconds(limits_.stallMs)) {
        abandon("printing failed: lp took nothing of the job for " + seconds(limits_.stallMs));
      }
      continue;
    }
    // lp has closed its input or gone: what it said on the way out is the reason.
    closeInput();
    if (!awaitEnd(&watch, limits_.stallMs, "lp had stopped reading the job")) {
      abandon(failed("lp stopped reading the job"));
    }
    std::string detail = failed("lp stopped reading the job");
    reap();
    throw Failure{Failure::deviceFault, "printer", detail};
  }
}

void SpoolerPrinter::endJob(PrintWatch& watch) {
  if (child_ < 0) return;
  closeInput();
  if (!awaitEnd(&watch, limits_.stallMs, "lp had not finished")) {
    abandon("printing failed: lp had not finished " + seconds(limits_.stallMs) + " after it had the whole job");
  }
  bool ok = endCode_ == CLD_EXITED && endStatus_ == 0;
  std::string detail;
  if (endCode_ == CLD_EXITED) {
    detail = failed("lp ended with status " + std::to_string(endStatus_));
  } else {
    detail = failed("lp was ended by signal " + std::to_string(endStatus_) + " (" + strsignal(endStatus_) + ")");
  }
  reap();
  if (!ok) throw Failure{Failure::deviceFault, "printer", detail};
}

void SpoolerPrinter::look(bool writing, int milliseconds) {
  pollfd fds[3];
  nfds_t count = 0;
  if (writing) fds[count++] = {input_, POLLOUT, 0};
  if (output_ >= 0) fds[count++] = {output_, POLLIN, 0};
  if (pidfd_ >= 0 && !ended_) fds[count++] = {pidfd_, POLLIN, 0};
  // A signal cuts the wait short, which is what the caller wants: it looks at the user next.
  ::poll(fds, count, milliseconds);
  readOutput();
  if (!ended_) {
    siginfo_t info{};
    // WNOWAIT: lp stays a zombie, so its process group cannot be reused before endLp.
    if (::waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == child_) {
      ended_ = true;
      endCode_ = info.si_code;
      endStatus_ = info.si_status;
      readOutput();
    }
  }
}

void SpoolerPrinter::readOutput() {
  while (output_ >= 0) {
    char bytes[4096];
    const ssize_t n = sys::retryInterrupted([&] { return ::read(output_, bytes, sizeof bytes); });
    if (n > 0) {
      collect(std::string_view(bytes, static_cast<std::size_t>(n)));
    } else {
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        closeFd(output_);
        collect("\n");
      }
      return;
    }
  }
}

void SpoolerPrinter::collect(std::string_view bytes) {
  for (char ch : bytes) {
    if (ch != '\n') {
      if (partialLine_.size() < lineLimit) partialLine_ += ch;
      continue;
    }
    if (std::string words = lastWords(); !words.empty()) lastLine_ = std::move(words);
    partialLine_.clear();
  }
}

std::string SpoolerPrinter::lastWords() const {
  std::size_t end = partialLine_.find_last_not_of(" \t\r");
  if (end == std::string::npos) return lastLine_;
  return harmless(std::string_view(partialLine_).substr(0, end + 1));
}

bool SpoolerPrinter::awaitEnd(PrintWatch* watch, int milliseconds, const char* unfinished) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    look(false, std::min(sliceMs, millisecondsUntil(deadline)));
    if (ended_) return true;
    if (watch != nullptr && userStops(*watch)) {
      abandon(std::string("printing stopped with the space bar: ") + unfinished);
    }
    if (Clock::now() >= deadline) return false;
  }
}

bool SpoolerPrinter::userStops(PrintWatch& watch) {
  try {
    return watch.stopAsked(0);
  } catch (...) {
    // The program is ending (a signal, the terminal gone): lp must not outlive it.
    endLp();
    throw;
  }
}

void SpoolerPrinter::abandon(const std::string& detail) {
  endLp();
  throw Failure{Failure::deviceFault, "printer", detail};
}

void SpoolerPrinter::endLp() {
  if (child_ < 0) return;
  closeInput();
  if (!ended_) {
    ::kill(-child_, SIGTERM);
    ::kill(-child_, SIGCONT);  // a stopped lp acts on it too
    const auto deadline = Clock::now() + std::chrono::milliseconds(termGraceMs);
    while (!ended_ && Clock::now() < deadline) look(false, std::min(sliceMs, millisecondsUntil(deadline)));
  }
  // lp is not reaped yet, so its group is still its own: this reaches what it left behind.
  ::kill(-child_, SIGKILL);
  reap();
}

void SpoolerPrinter::reap() {
  sys::retryInterrupted([&] { return ::waitpid(child_, nullptr, 0); });
  child_ = -1;
  ended_ = false;
  closeInput();
  closeFd(output_);
  closeFd(pidfd_);
}

void SpoolerPrinter::closeInput() { closeFd(input_); }

std::string SpoolerPrinter::failed(const std::string& otherwise) const {
  std::string words = lastWords();
  return "printing failed: " + (words.empty() ? otherwise : words);
}

}  // namespace tanvel
