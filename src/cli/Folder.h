// DataFolder, entered while a command runs, and the writing of a command's outputs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Messages.h"
#include "data/DirectoryEntry.h"
#include "data/DirectoryFile.h"
#include "platform/Files.h"

namespace tanvel {

// The data folder made the current directory while the object lives, since the data
// files are found there by name without regard to case; the directory the command was
// started in comes back after. A folder that cannot be entered is a Refusal.
class DataFolder {
 public:
  explicit DataFolder(const std::string& path);

  // The folder's absolute path, for messages and for telling its files from others.
  const std::string& path() const { return path_; }

 private:
  std::unique_ptr<FolderEntered> entered_;
  std::string path_;
};

// Writes a command's output to the file named by an absolute path, replacing it only
// once the new contents are whole and on the disk (writeFileAt); a pipe or a device
// such as /dev/stdout is written as it stands. A file that is one of the data folder's
// own (the directory, a record file, the presets, intervals.txt, fuel.txt, the lock file) is refused: an output must never
// write into the data. Failures are Refusals naming the path. Gives how it was written.
Written writeOutputFile(const std::string& path, std::string_view contents, const std::string& dataFolder);

// Refuses, as writeOutputFile would and before anything is written, an output under a
// name the program makes up itself (a file a log, an index, the dated backup): such a
// name is predictable, so it must be a regular file or the user's own link to one, or
// nothing yet; a FIFO planted there would hang the command with the lock held.
void checkMadeUpOutput(const std::string& path, const std::string& dataFolder);

}  // namespace tanvel
