#pragma once

#include <ostream>

#include "console/Terminal.h"

namespace tanvel {

// The command line beside the full-screen program (export, import, due, summary). It
// never touches the terminal. Returns the exit status: 0 done, 1 refused or failed
// (one line a problem on `err`), 2 a command line it does not take (usage).
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err, const Date& today);

// Today from the system clock.
Date systemToday();

}  // namespace tanvel
