// A folder's sync conflict copies merged into the files in use.
#include "data/CopyMerges.h"

#include <algorithm>
#include <map>

#include <sys/stat.h>

#include "data/FolderJournal.h"
#include "data/SignalsHeldUntilWritten.h"
#include "platform/Files.h"
#include "platform/FolderEntries.h"

namespace tanvel {
namespace {

constexpr const char* mergeWhere = "merge";

// A missing file in use reads as empty: the copy then brings everything.
std::optional<std::string> readOrEmpty(const std::string& name) {
  const std::vector<std::string> found = namesMatching(name);
  if (found.empty()) return std::string();
  return readFileUpTo(resolveName(name), largestDataFile, mergeWhere);
}

}  // namespace

MergePlan planCopyMerges(const std::vector<ConflictCopy>& copies,
                         const std::function<MergeChoices(const ConflictCopy&)>& choices) {
  MergePlan plan;
  std::map<std::string, std::string> current;  // the file in use's name: its bytes so far
  std::vector<std::string> order;
  for (const ConflictCopy& copy : copies) {
    CopyMerge merge{copy, {}, false, {}, {}};
    const std::string inUse = namesMatching(copy.original).empty() ? copy.original : resolveName(copy.original);
    auto here = current.find(inUse);
    if (here == current.end()) {
      const std::optional<std::string> bytes = readOrEmpty(copy.original);
      if (!bytes) {
        merge.problem = copy.original + " is larger than any data file can be";
        plan.merges.push_back(merge);
        continue;
      }
      here = current.emplace(inUse, *bytes).first;
      order.push_back(inUse);
    }
    const std::optional<std::string> theirs = readFileUpTo(copy.name, largestDataFile, mergeWhere);
    if (!theirs) {
      merge.problem = "larger than any data file can be (more than 8 MiB), so not a copy of one";
      plan.merges.push_back(merge);
      continue;
    }
    merge.outcome = mergeConflictCopy(copy.kind, copy.original, here->second, *theirs, choices(copy));
    merge.undecided = std::any_of(merge.outcome.openAt.begin(), merge.outcome.openAt.end(),
                                  [](std::size_t at) { return at != 0; });
    here->second = merge.outcome.bytes;
    plan.merges.push_back(merge);
  }
  for (const std::string& name : order) {
    const std::optional<std::string> before = readOrEmpty(name);
    if (!before || *before != current[name]) plan.files.push_back({name, current[name]});
  }
  // A log the directory takes brings its records only if its record file is here or
  // comes from a copy of it; a sync tool may not have brought it yet.
  for (CopyMerge& merge : plan.merges) {
    for (const auto& taken : merge.outcome.logsTaken) {
      // Not a structured binding: clang 14 cannot capture one in the lambda.
      const auto& file = taken.first;
      const bool merged = std::any_of(plan.files.begin(), plan.files.end(), [&](const NamedBytes& f) {
        return equalIgnoringAsciiCase(f.name, file) && !f.bytes.empty();
      });
      if (!merged && namesMatching(file).empty()) merge.recordsMissing.emplace_back(taken.second, file);
    }
  }
  return plan;
}

std::string applyCopyMerges(const MergePlan& plan, const std::string& folderBase) {
  std::vector<std::string> merged;
  for (const CopyMerge& merge : plan.merges)
    if (merge.problem.empty() && !merge.undecided) merged.push_back(merge.copy.name);
  if (plan.files.empty() && merged.empty()) return "";
  // Once begun, the merge runs to its end or is undone: a signal waits until then, and a
  // kill leaves the journal the next program completes.
  SignalsHeldUntilWritten held;
  const std::string staging = stagingFolderName;
  const std::string aside = staging + "/merged";
  std::string folder;
  JournalPlan journal;
  // The copies aside and their folder under its name, both moves to free names; then the
  // merged files over the ones in use.
  journal.stages.resize(3);
  journal.reversible = 2;
  std::vector<NamedBytes> throughLinks;
  beginStaging(mergeWhere);
  try {
    makeFolder(aside, mergeWhere);
    for (const std::string& name : merged) journal.stages[0].push_back({name, aside + "/" + name});
    for (const NamedBytes& file : plan.files) {
      struct stat old {};
      const bool there = entryStat(file.name, old, false);
      if (there && S_ISLNK(old.st_mode)) {
        throughLinks.push_back(file);
        continue;
      }
      writeNewFile(staging + "/" + file.name, file.bytes, there && S_ISREG(old.st_mode) ? &old : nullptr, mergeWhere);
      journal.stages[2].push_back({staging + "/" + file.name, file.name});
    }
    if (!merged.empty()) {
      folder = folderBase;
      for (int n = 2; entryExists(folder); ++n) folder = folderBase + "-" + std::to_string(n);
      journal.stages[1].push_back({aside, folder});
    }
    syncFolder(aside, mergeWhere, aside);
    syncFolder(staging, mergeWhere, staging);
  } catch (const Failure&) {
    try {
      abandonStaging(mergeWhere);
    } catch (const Failure&) {
      // The next program that takes the lock takes the staging folder away.
    }
    throw;
  }
  // A data file that is the user's own link: its file is replaced whole where it lies,
  // before any copy moves, so a kill between leaves the copy beside a file that already
  // holds what it brought, and the next merge adds nothing twice.
  for (const NamedBytes& file : throughLinks) replaceFile(file.name, file.bytes, mergeWhere);
  commitJournal(journal, mergeWhere);
  return folder;
}

}  // namespace tanvel
