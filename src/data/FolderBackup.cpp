#include "data/FolderBackup.h"

#include <set>

#include "core/Failure.h"
#include "data/SignalsHeldUntilWritten.h"
#include "platform/Files.h"
#include "platform/FolderEntries.h"

namespace tanvel {
namespace {

constexpr const char* backupWhere = "backup";
constexpr const char* restoreWhere = "restore";

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// Refuses what no backup holds: a name the program does not keep, or two names of one
// file (they would land on one file where case does not count).
std::string problemWith(const std::vector<NamedBytes>& files) {
  std::set<std::string> seen;
  for (const NamedBytes& file : files) {
    if (!dataFileName(file.name)) return file.name + " is not a file TANVEL keeps";
    if (!seen.insert(asciiLowered(file.name)).second) return file.name + " is there twice (case aside)";
  }
  return {};
}

}  // namespace

std::vector<NamedBytes> readDataFiles() {
  std::vector<NamedBytes> files;
  for (const DataFileGroup& group : dataFilesAmong(folderNames(backupWhere))) {
    files.push_back({group.inUse, readWholeFile(group.inUse, backupWhere)});
  }
  return files;
}

std::vector<std::string> dataFileNamesInFolder() {
  std::vector<std::string> names;
  for (std::string& name : folderNames(restoreWhere)) {
    if (dataFileName(name)) names.push_back(std::move(name));
  }
  return names;
}

std::string replacedFolderBase(const Date& today) { return "tanvel-replaced-" + isoText(today); }

RestoreOutcome restoreDataFiles(const std::vector<NamedBytes>& files, bool force, const Date& today) {
  RestoreOutcome outcome;
  outcome.refusal = problemWith(files);
  if (!outcome.refusal.empty()) return outcome;
  const std::vector<std::string> present = dataFileNamesInFolder();
  if (!present.empty() && !force) {
    outcome.refusal = "the folder holds data files already (" + joined(present) +
                      "); --force moves them aside into a dated folder first";
    return outcome;
  }
  // Once begun, the restore runs to its end or is undone: a signal waits until then.
  SignalsHeldUntilWritten held;
  if (!present.empty()) {
    outcome.replacedFolder = makeNewFolder(replacedFolderBase(today), restoreWhere);
    moveNames(present, ".", outcome.replacedFolder, restoreWhere);
    outcome.moved = present;
  }
  try {
    for (const NamedBytes& file : files) {
      replaceFile(file.name, file.bytes, restoreWhere);
      outcome.written.push_back(file.name);
    }
  } catch (Failure& failure) {
    try {
      deleteNames(outcome.written, restoreWhere);
      if (!outcome.moved.empty()) {
        moveNames(outcome.moved, outcome.replacedFolder, ".", restoreWhere);
        removeEmptyFolder(outcome.replacedFolder);
      }
    } catch (const Failure&) {
      if (!outcome.moved.empty()) failure.detail += "; the replaced files are in " + outcome.replacedFolder;
    }
    throw;
  }
  outcome.restored = true;
  return outcome;
}

}  // namespace tanvel
