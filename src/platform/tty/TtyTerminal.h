// TtyTerminal: the real terminal backend.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "console/Terminal.h"

namespace tanvel {

// Standard input is no terminal, or the terminal cannot do what the program needs.
struct TerminalUnavailable {
  std::string message;
};

// The real terminal: raw mode through termios, output through the terminfo entry of
// $TERM, the 80x25 model drawn at the terminal's top left and kept up to date with
// only the cells that changed. It never switches to the alternate screen, so what the
// program showed last stays on the terminal after it ends.
//
// Text goes out and keys come in in the character set `codeset` names (as
// nl_langinfo(CODESET) does): UTF-8 as it is; in any other set the glyphs it cannot
// hold come from the terminal's line-drawing set or as ASCII stand-ins.
//
// SIGTERM, SIGHUP, SIGINT and SIGQUIT, and SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU
// and SIGVTALRM unless they were ignored, make readKey() and pause() throw
// TerminalClosed with that signal, as does the end of input (SIGHUP); output that the
// terminal does not take does not hold them up. SIGWINCH redraws, at once while the
// program waits. While the terminal is too small, keys are dropped with the bell. The
// shell's suspend key (Ctrl+Z) and SIGTSTP suspend the program as the shell expects.
// One instance at a time.
class TtyTerminal final : public Terminal {
 public:
  // `outFd` may be a pipe, for tests that read what the terminal is sent.
  explicit TtyTerminal(int inFd = 0, int outFd = 1, const std::string& codeset = "UTF-8");
  // The program's terminal: standard input and output, both of which must be the
  // terminal, in the character set of the user's locale, which the process takes here
  // (numbers keep the C locale's decimal point, which the screens and the files rely on).
  static std::unique_ptr<TtyTerminal> onStandardStreams();
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  void present(const ScreenBuffer& screen) override;
  std::string readKey(bool wait) override;
  std::string readKeyFor(int milliseconds) override;
  void sound(Sound sound) override;
  void pause(int milliseconds) override;
  Date today() override;

  // Puts the terminal back as the shell had it, leaving the program's last screen on
  // it with the cursor at the model's cursor. Safe to call more than once.
  void restore();

  // The part of restore() a signal handler may do (async-signal-safe): modes and
  // termios, without moving the cursor. The fatal signals (SIGSEGV, SIGABRT, ...)
  // call it on their own when nothing else handles them.
  static void restoreFromSignal();

 private:
  struct State;
  // The next key; none after `until`, or never when there is no limit.
  std::string nextKey(std::optional<std::chrono::steady_clock::time_point> until);
  std::unique_ptr<State> state_;
};

}  // namespace tanvel
