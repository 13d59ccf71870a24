#pragma once

// What the three fuzz targets share: one data folder for the whole process, the
// program on a scripted terminal, and the checks that end a run with a report.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "records/LogRecord.h"
#include "support/Harness.h"

namespace tanvel::fuzz {

using test::AppRun;
using test::TempFolder;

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

// Slot n or record k as the program reads it: zero bytes past the end of the file.
inline std::string slotOf(const std::string& file, int n) {
  std::size_t at = static_cast<std::size_t>(n - 1) * 68;
  std::string slot = at < file.size() ? file.substr(at, 68) : "";
  slot.resize(68, '\0');
  return slot;
}

inline LogRecord recordOf(const std::string& file, int k) {
  LogRecord record;
  std::size_t at = static_cast<std::size_t>(k - 1) * 128;
  for (std::size_t i = 0; i < 128; ++i)
    record.bytes[i] = at + i < file.size() ? file[at + i] : '\0';
  return record;
}

// The file after `bytes` were written at `offset`: zero bytes fill any gap.
inline std::string written(std::string file, std::size_t offset, std::string_view bytes) {
  if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size(), '\0');
  file.replace(offset, bytes.size(), bytes);
  return file;
}

// The directory after slot n was written as the program writes it: the whole 128-byte
// blocks that hold the slot, read (zero past the end) and written back.
inline std::string withSlot(const std::string& file, int n, std::string_view slot) {
  std::size_t offset = static_cast<std::size_t>(n - 1) * 68;
  std::size_t end = (offset + 68 + 127) / 128 * 128;
  std::string padded = file.size() < end ? file + std::string(end - file.size(), '\0') : file;
  return written(padded, offset, slot);
}

inline std::string cellsOf(const AppRun& app, int row, int column, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    out += static_cast<char>(app.screen().cell(row, column + static_cast<int>(i)).ch);
  }
  return out;
}

inline bool noLogMessageShown(const AppRun& app) {
  for (const ScreenBuffer& screen : app.terminal.pauseScreens) {
    if (screen.rowText(23).substr(9, 45) == "--> NO LOG FOR THAT LOG NUMBER ! Try again...")
      return true;
  }
  return false;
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
