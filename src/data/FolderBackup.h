// The data folder's side of a backup and a restore.
#pragma once

#include <string>
#include <vector>

#include "core/Date.h"
#include "data/DataFileNames.h"

// The data folder's side of a backup and a restore, in the current directory. The
// caller holds the folder lock, so no TANVEL changes the files meanwhile.
namespace tanvel {

// Every data file of the folder with its bytes, under the name the program uses; a
// case variant beside it is a conflict copy (SyncConflicts.h) and is left out. Failures
// as the file layer raises them (64 for a data file's name on a FIFO or a folder).
std::vector<NamedBytes> readDataFiles();

// Every name in the folder that is a data file's, in any case and of any kind of entry:
// what a restore would replace.
std::vector<std::string> dataFileNamesInFolder();

// The folder a restore with force moves the replaced files into, inside the data
// folder: tanvel-replaced-2026-12-25 (then -2, -3 ... for another the same day).
std::string replacedFolderBase(const Date& today);

struct RestoreOutcome {
  bool restored = false;
  std::string refusal;                  // why nothing was done, when not restored
  std::vector<std::string> written;     // the files restored, in order
  std::vector<std::string> moved;       // the files replaced, now in replacedFolder
  std::string replacedFolder;           // empty when nothing was replaced
};

// Writes the files (a backup's, every digest checked) into the folder, each one through
// the safe replace under its exact name, with the user's usual permissions. A folder that
// holds data files already is refused unless `force`; then they are first moved into
// a new dated folder inside it. A failure part way takes the written files away again
// and moves the replaced ones back before it is raised, so the folder is as it was.
RestoreOutcome restoreDataFiles(const std::vector<NamedBytes>& files, bool force, const Date& today);

}  // namespace tanvel
