// PtyRig: a TtyTerminal on a pseudo-terminal of a given size.
#pragma once

#include <memory>
#include <string>

#include "console/ScreenBuffer.h"
#include "platform/tty/TtyTerminal.h"

namespace tanvel::test {

// A TtyTerminal on a fresh pseudo-terminal of the given size (TERM set to `term`) and
// character set, its output going to a pipe the caller reads, so the bytes it sends
// can be counted or replayed.
// A log view as the terminal tests and the terminal benchmark draw it: a double frame
// with a title in reverse video, rows of records, the function-key row in reverse.
ScreenBuffer framedScreen();

class PtyRig {
 public:
  explicit PtyRig(const char* term, int rows = 25, int columns = 80, const char* codeset = "UTF-8");
  ~PtyRig();
  PtyRig(const PtyRig&) = delete;
  PtyRig& operator=(const PtyRig&) = delete;

  TtyTerminal& terminal() { return *terminal_; }
  int master() const { return master_; }
  int slave() const { return slave_; }

  // Everything written since the last call.
  std::string output();

 private:
  int master_ = -1, slave_ = -1, read_ = -1, write_ = -1;
  std::unique_ptr<TtyTerminal> terminal_;
};

}  // namespace tanvel::test
