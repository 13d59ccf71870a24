// Failure, Break and Refusal: the failures every layer raises, and their texts.
#pragma once

#include <string>

namespace tanvel {

// A failure with one of the system's numeric codes. `where` names the operation that
// raised it; the error screen shows it as the position suffix after the message, so it
// is part of what the user sees. `detail` is what the fixed screen cannot say (the file
// and the system's own error, say); it goes to standard error once the program has
// left the terminal.
struct Failure {
  // The codes the program raises by name. A code may also come from the system's errno
  // (failureCodeForErrno), so `code` stays a number: one outside this list is shown as
  // an unprintable error.
  enum Code : int {
    illegalFunctionCall = 5,
    overflow = 6,
    outOfMemory = 7,
    outOfStringSpace = 14,
    deviceTimeout = 24,
    deviceFault = 25,
    outOfPaper = 27,
    badFileNumber = 52,
    fileNotFound = 53,
    badFileMode = 54,
    fileAlreadyOpen = 55,
    deviceIoError = 57,
    diskFull = 61,
    inputPastEnd = 62,
    badRecordNumber = 63,
    badFileName = 64,
    tooManyFiles = 67,
    deviceUnavailable = 68,
    diskWriteProtect = 70,
    diskNotReady = 71,
    diskMediaError = 72,
  };

  int code;
  const char* where = "";
  std::string detail = {};
};

// Ctrl+C or Ctrl+Break during a typed entry: the user abandons the program.
struct Break {
  const char* where = "";
};

// What a command refuses to do, said in one line (status 1).
struct Refusal {
  std::string message;
};

// The message of a failure code; "Unprintable error" for a code not in the table.
const char* failureMessage(int code);

// What follows "PATH: " in the detail of a failure that names the path: the system's own
// message ("No such file or directory"); the whole detail when it names another.
std::string whyOf(const Failure& failure, const std::string& path);

// A failure of the data layer as the command line words it:
// "error 61 (Disk full) in writeRecord: TNVL1.DAT: No space left on device".
std::string failureText(const Failure& failure);

}  // namespace tanvel
