// What the three fuzz targets share.
#pragma once

// What the three fuzz targets share: one data folder for the whole process, the
// program on a scripted terminal, and the checks that end a run with a report.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "data/LogRecord.h"
#include "support/Harness.h"

namespace tanvel::fuzz {

using test::AppRun;
using test::TempFolder;
using test::cellsOf;
using test::noLogMessageShown;
using test::recordOf;
using test::slotOf;
using test::withSlot;
using test::written;

// An input that breaks a rule ends the process, so libFuzzer keeps it as a crash.
#define FUZZ_CHECK(condition, what)                                  \
  ::tanvel::fuzz::check((condition), #condition, __FILE__, __LINE__, \
                        [&] { return std::string(what); })

template <typename What>
void check(bool holds, const char* condition, const char* file, int line, What what) {
  if (holds) return;
  std::fprintf(stderr, "%s:%d: %s\n%s\n", file, line, condition, what().c_str());
  std::abort();
}

using Files = std::map<std::string, std::string>;

// The folder is the current directory for the whole run; each input starts it empty.
inline TempFolder& folder() {
  static TempFolder instance;
  return instance;
}

inline void emptyFolder() {
  for (const std::string& name : folder().names()) std::remove(name.c_str());
}

inline Files filesOf() {
  Files files;
  for (const std::string& name : folder().names()) files[name] = folder().read(name);
  return files;
}

inline bool isBlankOrZero(char c) { return c == ' ' || c == '\0'; }

// The name of the record file a directory number field leads to.
inline std::string recordFileFor(std::string_view numberField) {
  std::string name = "TNVL";
  for (char c : numberField) {
    if (c >= '0' && c <= '9') name += c;
  }
  return name + ".DAT";
}

inline std::string describe(const Files& files) {
  std::string out;
  for (const auto& [name, bytes] : files)
    out += name + " (" + std::to_string(bytes.size()) + " bytes) ";
  return out;
}

}  // namespace tanvel::fuzz
