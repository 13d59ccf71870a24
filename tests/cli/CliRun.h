// runCli: the command line in the test's process, with a fixed day.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace tanvel::test {

// The day the command-line tests run on: two-digit years up to 26 are 20YY.
inline constexpr Date cliToday{2026, 12, 23};
inline constexpr const char* cliStamp = "12-23-2026";

struct CliRun {
  int status = -1;
  std::string out, err;
};

// The command line with these arguments, in this process, as `tanvel ARGS...`.
inline CliRun runCli(const std::vector<std::string>& args, Date today = cliToday) {
  std::vector<const char*> argv{"tanvel"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, today);
  return {status, out.str(), err.str()};
}

}  // namespace tanvel::test
