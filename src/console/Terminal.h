// The Terminal and PrinterPort interfaces, the key texts and the ending signals.
#pragma once

#include <csignal>
#include <string>
#include <string_view>

#include "core/Date.h"
#include "console/ScreenBuffer.h"

namespace tanvel {

enum class Sound {
  beep,     // 800 Hz for about 0.22 seconds
  refusal,  // the line editor's two tones, 1000 Hz then 500 Hz
};

// What the console needs of a real terminal. The console calls present() before
// every key wait, pause and exit, so a backend can send only what changed.
class Terminal {
 public:
  virtual ~Terminal() = default;

  virtual void present(const ScreenBuffer& screen) = 0;

  // The next key: one character (a code page 437 byte), or character 0 followed by
  // the PC scan code for a key without a character. With wait false it returns the
  // empty text at once when no key is waiting; with wait true it blocks without
  // using the processor. Ctrl+C arrives as character 3.
  virtual std::string readKey(bool wait) = 0;
  // The next key, or the empty text when none came within the time; it blocks in
  // between without using the processor, for waits that watch something else as well.
  virtual std::string readKeyFor(int milliseconds) = 0;

  virtual void sound(Sound sound) = 0;

  // Sleeps; keys typed meanwhile are kept for later reads.
  virtual void pause(int milliseconds) = 0;

  virtual Date today() = 0;
};

// What a printer may do while its spooler keeps the program waiting: watch the user.
class PrintWatch {
 public:
  virtual ~PrintWatch() = default;
  // Waits up to the time for a key; true when it is the space bar, the user's stop.
  // Other keys are kept for later reads; an ending signal or the end of input throws
  // TerminalClosed.
  virtual bool stopAsked(int milliseconds) = 0;
};

// The printer. Text comes in code page 437 and every byte of it is a glyph, control
// bytes too, so that no stored byte can drive the device; only endLine() ends a line.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // The title of the jobs that follow (code page 437).
  virtual void titleJobs(std::string_view title) = 0;
  virtual void send(std::string_view text, PrintWatch& watch) = 0;
  // CR LF.
  virtual void endLine(PrintWatch& watch) = 0;
  // Ends the current job, if one was started; a failure shows here at the latest.
  virtual void endJob(PrintWatch& watch) = 0;
};

// Key texts for the keys without a character: character 0 and the PC scan code.
namespace keys {
inline std::string scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }
inline std::string f(int n) { return scan(58 + n); }  // F1..F10 are 59..68
inline const std::string home = scan(71), up = scan(72), pageUp = scan(73), left = scan(75),
                         right = scan(77), end = scan(79), down = scan(80), pageDown = scan(81),
                         insert = scan(82), del = scan(83), ctrlLeft = scan(115),
                         ctrlRight = scan(116), ctrlEnd = scan(117), ctrlHome = scan(119);
inline const std::string enter = "\r", esc = "\x1b", backspace = "\b", tab = "\t",
                         ctrlBreak = "\x03";
// A key without a character: character 0 and a scan code.
inline bool isExtended(std::string_view key) { return key.size() == 2 && key[0] == '\0'; }
}  // namespace keys

}  // namespace tanvel

namespace tanvel {

// The terminal went away (end of input, SIGHUP) or the program was told to end
// (SIGTERM): the program closes its files, restores the terminal and exits.
struct TerminalClosed {
  int signal;
};

// The signals that end the program that way: these always, and the others (whose
// default action would kill it with the terminal left raw) unless they were ignored
// when it started; the real-time signals (SIGRTMIN to SIGRTMAX) count among the others.
// SIGXFSZ is ignored by main (a write past the file-size limit fails as a full disk);
// the faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) restore the
// terminal and take their default action (platform/tty/Signals.cpp).
inline constexpr int endingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
inline constexpr int otherEndingSignals[] = {SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF,
                                             SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
                                             SIGSTKFLT,
#endif
};

}  // namespace tanvel
