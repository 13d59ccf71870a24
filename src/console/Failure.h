#pragma once

#include <string>

namespace tanvel {

// A failure with one of the system's numeric codes. `where` names the operation that
// raised it; the error screen shows it as the position suffix after the message, so it
// is part of what the user sees. `detail` is what the fixed screen cannot say (the file
// and the system's own error, say); it goes to standard error once the program has
// left the terminal.
struct Failure {
  int code;
  const char* where = "";
  std::string detail = {};
};

// Ctrl+C or Ctrl+Break during a typed entry: the user abandons the program.
struct Break {
  const char* where = "";
};

// The message of a failure code; "Unprintable error" for a code not in the table.
const char* failureMessage(int code);

}  // namespace tanvel
