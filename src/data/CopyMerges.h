// The merge of a folder's sync conflict copies, planned then written.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/DataFileMerge.h"
#include "data/SyncConflicts.h"

// A folder's sync conflict copies merged into the files in use, read first and written
// after, so that a dry run and the merge itself say the same.
namespace tanvel {

struct CopyMerge {
  ConflictCopy copy;
  MergeOutcome outcome;      // against the file in use as the earlier copies left it
  bool undecided = false;    // a unit both changed and no choice for it: the copy stays
  std::string problem;       // why it was not merged (too large to be a data file)
  // The directory's logs taken whose record file is neither here nor merged from a copy
  // in this run:
  // the slot's text and the file's name.
  std::vector<std::pair<std::string, std::string>> recordsMissing;
};

struct MergePlan {
  std::vector<CopyMerge> merges;
  // Each file in use the merges change, under the name it is used by, with its final bytes.
  std::vector<NamedBytes> files;
};

// The copies merged in turn, several copies of one file each into what the one before
// left. Reads the current directory's files (none past largestDataFile), writes nothing.
MergePlan planCopyMerges(const std::vector<ConflictCopy>& copies,
                         const std::function<MergeChoices(const ConflictCopy&)>& choices);

// The plan carried out in the current directory as one change (FolderJournal): the
// merged files written into the staging folder, then the merged copies moved into a new
// folder `folderBase` (or folderBase-2 ...), never deleted, and the files put in place,
// so a kill at any moment leaves the merge whole or not begun once the next program has
// taken the lock. Gives the folder's name, empty when no copy moved. The caller holds
// the folder's lock.
std::string applyCopyMerges(const MergePlan& plan, const std::string& folderBase);

}  // namespace tanvel
