// The data files read for a backup and put back by a restore.
#include "data/FolderBackup.h"

#include <sys/stat.h>

#include <map>
#include <set>

#include "core/Failure.h"
#include "data/FolderJournal.h"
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
  const std::string staging = stagingFolderName;
  const std::string replaced = staging + "/replaced";
  const std::string gone = staging + "/gone";
  JournalPlan plan;
  // The old files out, the new ones in, the replaced folder under its name: moves to
  // free names, undone on a failure; then the files the user's own links name replaced
  // where they are.
  plan.stages.resize(4);
  plan.reversible = 3;
  beginStaging(restoreWhere);
  try {
    struct stat here {};
    entryStat(".", here, true);
    std::set<std::string> newNames;
    for (const NamedBytes& file : files) newNames.insert(file.name);
    if (!present.empty()) {
      makeFolder(replaced, restoreWhere);
      makeFolder(gone, restoreWhere);
    }
    // The old files: each moved aside whole, but the file a link of the user's own names
    // is kept where it is, its bytes copied aside, and a new file of that name written
    // over it there, the link staying.
    std::map<std::string, std::string> throughLinks;
    std::map<std::string, struct stat> oldModes;
    for (const std::string& name : present) {
      struct stat target {};
      const std::string linked = ownLinkTarget(name, target);
      if (linked.empty()) {
        struct stat old {};
        if (entryStat(name, old, false) && S_ISREG(old.st_mode)) oldModes[name] = old;
        plan.stages[0].push_back({name, replaced + "/" + name});
        continue;
      }
      oldModes[name] = target;
      writeNewFile(replaced + "/" + name, readWholeFile(linked, restoreWhere, FileAt::path), &target, restoreWhere);
      struct stat folder {};
      if (newNames.count(name) && entryStat(folderOf(linked), folder, true) && folder.st_dev == here.st_dev) {
        throughLinks[name] = linked;
      } else {
        plan.stages[0].push_back({name, gone + "/" + name});  // the link goes; its bytes are kept
      }
    }
    for (const NamedBytes& file : files) {
      const auto old = oldModes.find(file.name);
      writeNewFile(staging + "/" + file.name, file.bytes, old == oldModes.end() ? nullptr : &old->second, restoreWhere);
      const auto link = throughLinks.find(file.name);
      if (link == throughLinks.end()) {
        plan.stages[1].push_back({staging + "/" + file.name, file.name});
      } else {
        plan.stages[3].push_back({staging + "/" + file.name, link->second});
      }
      outcome.written.push_back(file.name);
    }
    if (!present.empty()) {
      outcome.replacedFolder = replacedFolderBase(today);
      for (int n = 2; entryExists(outcome.replacedFolder); ++n) {
        outcome.replacedFolder = replacedFolderBase(today) + "-" + std::to_string(n);
      }
      plan.stages[2].push_back({replaced, outcome.replacedFolder});
      outcome.moved = present;
      syncFolder(replaced, restoreWhere, replaced);
    }
    syncFolder(staging, restoreWhere, staging);
  } catch (const Failure&) {
    try {
      abandonStaging(restoreWhere);
    } catch (const Failure&) {
      // The next program that takes the lock takes the staging folder away.
    }
    throw;
  }
  commitJournal(plan, restoreWhere);
  outcome.restored = true;
  return outcome;
}

}  // namespace tanvel
