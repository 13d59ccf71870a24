// DataFolderLock: one writer a data folder, for the screens and the commands that write.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/FolderLock.h"

namespace tanvel {

// Another program holds the data folder, or a folder a data file's link leads into.
struct DataFolderInUse {
  FolderInUse holder;
  std::string linkedFile;    // the data file whose link leads there; empty for the folder itself
  std::string linkedFolder;  // where it leads
};

// `subject` ("this data folder", "the data folder /home/x/logs") and what holds it:
// "... is in use by another TANVEL (pid 12)", or "...'s TNVL1.DAT is a link into
// /shared/logs, which is in use by another TANVEL (pid 12)".
std::string inUseSentence(const DataFolderInUse& inUse, const std::string& subject);

// What a TANVEL holds while it works on the data folder, the current directory: the
// folder's lock, and the lock of each folder that the link of a record file or of the
// directory (the user's own, say TNVL1.DAT to ../van/TNVL1.DAT) leads into. Such a file
// linked into two folders is written in place from either; each folder's lock keeps
// the other's TANVEL out while this one may write it. The presets and the intervals
// file, replaced whole, may be shared between folders freely. Links made after it was
// taken are not looked at.
class DataFolderLock {
 public:
  // Once taken, and before the caller does anything else, a change of several files
  // cut short (FolderJournal.h) is completed or undone, and the hidden files a replace
  // cut short left are removed; a journal that cannot be completed is a Failure.
  static std::variant<DataFolderLock, DataFolderInUse> tryAcquire();

  // Whether the data folder's own lock guards anything (FolderLock::held).
  bool held() const { return !locks_.empty() && locks_.front().held(); }

 private:
  std::vector<FolderLock> locks_;
};

}  // namespace tanvel
