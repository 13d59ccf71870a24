// What the program says on standard error: UsageProblem and sayProblem.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "core/Failure.h"

// What the program says on standard error: one line a problem, "tanvel: " first, for the
// full-screen program and the command line alike.
namespace tanvel {

// A command line the command does not take, found after it was read: the line, then
// "(see 'tanvel COMMAND --help')" (status 2). The command's name is filled in by the
// command line when a command leaves it out.
struct UsageProblem {
  std::string message;
  std::string command = {};
};

// "tanvel: TEXT" and the line end.
void sayProblem(std::ostream& err, std::string_view text);

}  // namespace tanvel
