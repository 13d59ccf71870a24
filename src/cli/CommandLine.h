// runCommandLine: the command line's one entry, from main.cpp and the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "core/Date.h"

namespace tanvel {

// The command line beside the full-screen program: the commands of
// cli/CommandTable.h. It never touches the terminal. Returns the exit status: 0
// done, 1 refused or failed (one line a problem on `err`), 2 a command line it does not
// take (usage). Two-digit years are read against `today`, the system's when none is given;
// outputs are stamped with `seconds` (since 1970-01-01 UTC), the clock's when none is.
//
// `tanvel -C FOLDER` with no command is the full-screen program on that folder: with
// `screensFolder` given, it is set to FOLDER, nothing is run and 0 returned, for the
// caller to start the screens there; without it, that line is a usage problem.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const std::optional<Date>& today = std::nullopt,
                   std::optional<std::string>* screensFolder = nullptr,
                   const std::optional<std::int64_t>& seconds = std::nullopt);

}  // namespace tanvel
