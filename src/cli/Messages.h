#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "core/Failure.h"

// What the program says on standard error: one line a problem, "tanvel: " first, for the
// full-screen program and the command line alike.
namespace tanvel {

// What a command refuses to do, said in one line (status 1).
struct Refusal {
  std::string message;
};

// A command line the command does not take, found after it was read: the line, then
// "(see 'tanvel COMMAND --help')" (status 2). The command's name is filled in by the
// command line when a command leaves it out.
struct UsageProblem {
  std::string message;
  std::string command = {};
};

// "tanvel: TEXT" and the line end.
void sayProblem(std::ostream& err, std::string_view text);

// What follows "PATH: " in the detail of a failure that names the path: the system's own
// message ("No such file or directory"); the whole detail when it names another.
std::string whyOf(const Failure& failure, const std::string& path);

// A failure of the data layer as the command line words it:
// "error 61 (Disk full) in writeRecord: TNVL1.DAT: No space left on device".
std::string failureText(const Failure& failure);

}  // namespace tanvel
