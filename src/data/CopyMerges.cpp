#include "data/CopyMerges.h"

#include <map>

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

MergePlan planCopyMerges(const std::vector<ConflictCopy>& copies, MergeChoice choice) {
  MergePlan plan;
  std::map<std::string, std::string> current;  // the file in use's name: its bytes so far
  std::vector<std::string> order;
  for (const ConflictCopy& copy : copies) {
    CopyMerge merge{copy, {}, false, {}};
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
    merge.outcome = mergeConflictCopy(copy.kind, copy.original, here->second, *theirs, choice);
    merge.undecided = choice == MergeChoice::name && !merge.outcome.conflicts.empty();
    here->second = merge.outcome.bytes;
    plan.merges.push_back(merge);
  }
  for (const std::string& name : order) {
    const std::optional<std::string> before = readOrEmpty(name);
    if (!before || *before != current[name]) plan.files.push_back({name, current[name]});
  }
  return plan;
}

std::string applyCopyMerges(const MergePlan& plan, const std::string& folderBase) {
  std::vector<std::string> merged;
  for (const CopyMerge& merge : plan.merges)
    if (merge.problem.empty() && !merge.undecided) merged.push_back(merge.copy.name);
  SignalsHeldUntilWritten held;
  for (const NamedBytes& file : plan.files) replaceFile(file.name, file.bytes, mergeWhere);
  if (merged.empty()) return "";
  const std::string folder = makeNewFolder(folderBase, mergeWhere);
  moveNames(merged, ".", folder, mergeWhere);
  return folder;
}

}  // namespace tanvel
