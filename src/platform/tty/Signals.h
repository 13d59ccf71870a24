// The terminal's signal handlers, flags and wake pipe.
#pragma once

#include <termios.h>

#include <atomic>
#include <string_view>

// The terminal's signals: the handlers only set these flags and wake the key wait
// through a pipe; the terminal reads and clears them where it acts on them. SIGWINCH,
// SIGCONT and SIGTSTP keep SA_RESTART, since they end nothing; the ending signals have
// none, so that a blocking call they interrupt does not start over and keep the program
// from ending. A fatal signal (SIGSEGV, SIGABRT, ...) nobody else handles first puts the
// terminal back as the shell had it.
namespace tanvel::tty {

extern std::atomic<bool> resized;
extern std::atomic<bool> continued;
extern std::atomic<bool> stopAsked;
extern std::atomic<int> endingSignal;
// An ending signal has been taken from endingSignal, or the terminal has gone: what is
// left to write gets only a short grace.
extern std::atomic<bool> endingSeen;
bool endingPending();

// The wake pipe's reading end (-1 without one), and what waits in it read away.
int wakeFd();
void drainWakePipe();

// The handlers in place, the flags cleared; and the previous handlers back.
void installHandlers();
void removeHandlers();

// Whether raw mode is on, for restoreFromSignal(): set while the terminal is raw.
extern std::atomic<bool> rawActive;
// What restoreFromSignal() writes and sets, kept before raw mode starts.
void keepForRestore(int in, int out, bool outShared, const termios& modes, std::string_view bytes);
// The modes and termios as the shell had them, without moving the cursor;
// async-signal-safe, and only once raw mode is on.
void restoreFromSignal();

}  // namespace tanvel::tty
