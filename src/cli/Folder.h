#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/DirectoryEntry.h"
#include "data/DirectoryFile.h"

namespace tanvel {

// What a command refuses to do, said in one line on standard error (status 1).
struct Refusal {
  std::string message;
};

// The data folder made the current directory while the object lives, since the data
// files are found there by name without regard to case; the directory the command was
// started in comes back after. Paths given on the command line are made absolute first.
class DataFolder {
 public:
  explicit DataFolder(const std::string& path);
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  // The folder's absolute path, for messages and for telling its files from others.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int previous_ = -1;
};

// A slot of the directory that holds a log, as the log selection tells one.
struct LogSlot {
  int slot;
  DirectoryEntry entry;
};

// Every slot of the directory that holds a log, in slot order: the fifteen listed ones
// and any beyond them.
std::vector<LogSlot> logsIn(const DirectoryFile& directory);

// Slot n when it holds a log; a Refusal otherwise.
DirectoryEntry logSlot(const DirectoryFile& directory, int n, const std::string& folder);

// Writes a command's output to the file, replacing it only once the new contents are
// whole. A file that is one of the data folder's own (the directory, a record file, the
// presets) is refused: an export must never write into the data.
void writeOutputFile(const std::filesystem::path& path, std::string_view contents,
                     const std::filesystem::path& dataFolder);

// The text of a failure of the data layer, for standard error.
std::string failureText(int code, const char* where, const std::string& detail);

}  // namespace tanvel
