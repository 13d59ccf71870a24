// The terminal's output, written without blocking.
#pragma once

#include <cstddef>

namespace tanvel::tty {

// The terminal's output, written without blocking so that a terminal that has stopped
// reading cannot hold the program: a private open file description of it where one
// can be had, else the shared one, put into non-blocking mode only while writing (it
// is the shell's too).
struct Output {
  int fd = -1;
  bool shared = false;
};

// The terminal behind outFd opened anew for writing without blocking, or outFd itself.
Output openOutput(int outFd);

// Writes what the terminal takes within the time (milliseconds; -1 without a limit),
// advancing `data` and `size` past what it took; async-signal-safe. Without a limit it
// waits for room as long as it takes, but returns once `stop` says so. False when the
// terminal is gone.
bool writeSome(int fd, bool shared, const char*& data, std::size_t& size, int timeoutMs,
               bool (*stop)());

}  // namespace tanvel::tty
