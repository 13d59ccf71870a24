// Sync tools' conflict copies found by their marks, and what differs in them.
#include "data/SyncConflicts.h"

#include <algorithm>
#include <regex>

#include "core/Text.h"
#include "data/DirectoryEntry.h"
#include "data/LogRecord.h"
#include "platform/Files.h"
#include "platform/FolderEntries.h"

namespace tanvel {
namespace {

using std::regex_constants::icase;

struct Mark {
  std::regex pattern;
  ConflictKind by;
  int extension;  // the group of the extension
};

// Each tool's mark, written from its documented naming. The stem is greedy, so of a
// copy of a copy the last mark comes off first and the rest is matched again. Compiled
// at the first name that may carry one, not at every start of the program.
const std::vector<Mark>& marks() {
  static const std::vector<Mark> compiled{
      // Syncthing: NAME.sync-conflict-<date>-<time>-<first 7 characters of the device ID>.EXT
      {std::regex(R"(^(.+)\.sync-conflict-[0-9]{8}-[0-9]{6}(-[A-Z0-9]{7})?(\.[^.]*)?$)", icase),
       ConflictKind::syncthing, 3},
      // Dropbox: NAME (<who>'s conflicted copy <date>).EXT, a number after the date when the
      // same person's copy of the same day is there already.
      {std::regex(R"(^(.+) \((.+)'s conflicted copy( [0-9]{4}-[0-9]{2}-[0-9]{2})?( \(?[0-9]+\)?)?\)(\.[^.]*)?$)",
                  icase),
       ConflictKind::dropbox, 5},
      // Nextcloud: NAME (conflicted copy [<user> ]<date> <hhmmss>).EXT
      {std::regex(R"(^(.+) \(conflicted copy (.+ )?[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{6}\)(\.[^.]*)?$)", icase),
       ConflictKind::nextcloud, 3},
  };
  return compiled;
}

// The data file a name is a copy of, with the tool of the outermost mark.
std::optional<ConflictCopy> copyOf(std::string_view name, int depth) {
  if (depth > 8 || name.size() > 1024) return std::nullopt;
  const std::string text(name);
  // Every mark holds one of these: a folder of thousands of other names is not run
  // through the patterns.
  const std::string lower = asciiLowered(text);
  if (lower.find("sync-conflict-") == std::string::npos && lower.find("conflicted copy") == std::string::npos) {
    return std::nullopt;
  }
  for (const Mark& mark : marks()) {
    std::smatch match;
    if (!std::regex_match(text, match, mark.pattern)) continue;
    const std::string stripped = match[1].str() + match[static_cast<std::size_t>(mark.extension)].str();
    if (std::optional<DataFileName> file = dataFileName(stripped)) {
      return ConflictCopy{text, file->canonical, file->kind, mark.by};
    }
    if (std::optional<ConflictCopy> inner = copyOf(stripped, depth + 1)) {
      return ConflictCopy{text, inner->original, inner->kind, mark.by};
    }
  }
  return std::nullopt;
}

// The first few by name and how many more: a folder of thousands of copies must not
// put a line of hundreds of kilobytes before every command's output.
constexpr std::size_t copiesNamed = 5;

std::string joinedCopies(const std::vector<ConflictCopy>& copies) {
  std::string out;
  for (std::size_t i = 0; i < copies.size() && i < copiesNamed; ++i) {
    out += (out.empty() ? "" : ", ") + copies[i].name + " (of " + copies[i].original + ")";
  }
  if (copies.size() > copiesNamed) {
    out += " and " + std::to_string(copies.size() - copiesNamed) + " more (" + std::to_string(copies.size()) +
           " in all)";
  }
  return out;
}

std::vector<int> differingBlocks(std::string_view a, std::string_view b, std::size_t size) {
  std::vector<int> out;
  const std::size_t longest = std::max(a.size(), b.size());
  auto byte = [](std::string_view s, std::size_t i) { return i < s.size() ? s[i] : '\0'; };
  for (std::size_t start = 0, n = 1; start < longest; start += size, ++n) {
    for (std::size_t i = start; i < start + size; ++i) {
      if (byte(a, i) != byte(b, i)) {
        out.push_back(static_cast<int>(n));
        break;
      }
    }
  }
  return out;
}

}  // namespace

std::optional<ConflictCopy> conflictCopyName(std::string_view name) { return copyOf(name, 0); }

std::vector<ConflictCopy> conflictCopiesAmong(const std::vector<std::string>& names) {
  const std::vector<DataFileGroup> groups = dataFilesAmong(names);
  std::vector<ConflictCopy> copies;
  for (const std::string& name : names) {
    if (std::optional<ConflictCopy> copy = conflictCopyName(name)) {
      // The original under the name the folder holds it by, when it is there.
      for (const DataFileGroup& group : groups) {
        if (group.file.canonical == copy->original) copy->original = group.inUse;
      }
      copies.push_back(std::move(*copy));
    }
  }
  for (const DataFileGroup& group : groups) {
    for (const std::string& variant : group.caseVariants) {
      copies.push_back({variant, group.inUse, group.file.kind, ConflictKind::caseVariant});
    }
  }
  std::sort(copies.begin(), copies.end(),
            [](const ConflictCopy& a, const ConflictCopy& b) { return a.name < b.name; });
  return copies;
}

std::vector<ConflictCopy> conflictCopiesInFolder() { return conflictCopiesAmong(folderNames("check")); }

std::string conflictCopiesLine(const std::vector<ConflictCopy>& copies) {
  if (copies.empty()) return {};
  return "sync conflict copies beside the data files: " + joinedCopies(copies) + "; tanvel check compares them";
}

std::string conflictCopiesNotice() {
  try {
    return conflictCopiesLine(conflictCopiesInFolder());
  } catch (const Failure&) {
    return {};
  }
}

std::vector<int> differingUnits(DataFileKind kind, std::string_view inUse, std::string_view copy) {
  switch (kind) {
    case DataFileKind::records: return differingBlocks(inUse, copy, LogRecord::size);
    case DataFileKind::directory: return differingBlocks(inUse, copy, DirectoryEntry::size);
    case DataFileKind::presets:
    case DataFileKind::intervals:
    case DataFileKind::units:
    case DataFileKind::fuel: return inUse == copy ? std::vector<int>{} : std::vector<int>{1};
  }
  return {};
}

ConflictComparison compareWithInUse(const ConflictCopy& copy, const std::vector<std::string>& names) {
  ConflictComparison comparison{copy, {}, !std::binary_search(names.begin(), names.end(), copy.original)};
  const std::optional<std::string> inUse =
      comparison.originalMissing ? std::string() : readFileUpTo(copy.original, largestDataFile, "check", FileAt::listedName);
  const std::optional<std::string> copied = readFileUpTo(copy.name, largestDataFile, "check", FileAt::listedName);
  if (!inUse || !copied) {
    comparison.tooLarge = true;
    return comparison;
  }
  comparison.differing = differingUnits(copy.kind, *inUse, *copied);
  return comparison;
}

}  // namespace tanvel
