// The data folder's lock and those of the folders its links lead into.
#include "data/DataFolderLock.h"

#include <sys/stat.h>

#include <optional>
#include <utility>

#include "core/Failure.h"
#include "data/DataFileNames.h"
#include "data/FolderJournal.h"
#include "platform/Files.h"
#include "platform/FolderEntries.h"
#include "platform/Sys.h"

namespace tanvel {
namespace {

constexpr const char* lockWhere = "lock";

void removeLeftoverTemporaries() {
  try {
    for (const std::string& name : folderNames(lockWhere)) {
      const bool journal = name.size() == std::string_view(journalFileName).size() + 8 &&
                           name.rfind("." + std::string(journalFileName) + ".", 0) == 0;
      if (journal || leftoverTemporaryOf(name)) removeEntry(name, lockWhere);
    }
  } catch (const Failure&) {
    // Only room is lost: no name of this form is ever read, and check names them.
  }
}

}  // namespace

std::string inUseSentence(const DataFolderInUse& inUse, const std::string& subject) {
  if (inUse.linkedFile.empty()) return subject + " " + inUseText(inUse.holder);
  return subject + "'s " + inUse.linkedFile + " is a link into " + inUse.linkedFolder + ", which " +
         inUseText(inUse.holder);
}

std::variant<DataFolderLock, DataFolderInUse> DataFolderLock::tryAcquire() {
  DataFolderLock lock;
  auto own = FolderLock::tryAcquire();
  if (auto* inUse = std::get_if<FolderInUse>(&own)) return DataFolderInUse{std::move(*inUse), {}, {}};
  lock.locks_.push_back(std::move(std::get<FolderLock>(own)));
  // Before anything else: a change of several files cut short is completed, and what a
  // replace cut short left behind goes.
  completePendingChange(lockWhere);
  removeLeftoverTemporaries();
  // Each folder once: a second lock of the same file from this process would be
  // refused by the first.
  const sys::Calls& calls = sys::calls();
  struct stat here {};
  if (calls.stat(".", &here) != 0) return lock;
  std::vector<std::pair<dev_t, ino_t>> locked{{here.st_dev, here.st_ino}};
  std::vector<std::string> names;
  try {
    names = folderNames(lockWhere);
  } catch (const Failure&) {
    return lock;  // a folder that cannot be listed fails the program's own first look
  }
  for (const std::string& name : names) {
    // The files written in place, a block at a time; the presets and the intervals are
    // replaced whole, so two programs saving one of them shared between folders (as
    // users share presets) lose nothing but the earlier save.
    const std::optional<DataFileName> file = dataFileName(name);
    if (!file || (file->kind != DataFileKind::directory && file->kind != DataFileKind::records)) continue;
    struct stat entry {};
    if (calls.lstat(name.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) continue;
    // A link to nothing leads nowhere: nothing is ever created through one.
    const std::string target = resolvedPath(name);
    struct stat folder {};
    if (target.empty() || calls.stat(folderOf(target).c_str(), &folder) != 0) continue;
    bool seen = false;
    for (const auto& [device, inode] : locked) seen = seen || (device == folder.st_dev && inode == folder.st_ino);
    if (seen) continue;
    auto other = FolderLock::tryAcquireIn(folderOf(target));
    if (auto* inUse = std::get_if<FolderInUse>(&other)) return DataFolderInUse{std::move(*inUse), name, folderOf(target)};
    lock.locks_.push_back(std::move(std::get<FolderLock>(other)));
    locked.emplace_back(folder.st_dev, folder.st_ino);
  }
  return lock;
}

}  // namespace tanvel
