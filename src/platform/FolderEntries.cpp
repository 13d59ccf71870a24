// The folder's one listing, new folders, and entries moved between folders.
#include "platform/FolderEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/Files.h"
#include "platform/Sys.h"

namespace tanvel {
namespace {

std::string inFolder(const std::string& folder, const std::string& name) {
  return folder == "." ? name : folder + "/" + name;
}

}  // namespace

std::vector<std::string> folderNames(const char* where) {
  const sys::Calls& calls = sys::calls();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(calls.opendir("."), calls.closedir);
  if (!dir) throw fileFailure(errno, where, "the data folder");
  std::vector<std::string> names;
  // The end of the folder and a failure both give no entry; only a failure sets errno.
  for (;;) {
    errno = 0;
    const dirent* entry = calls.readdir(dir.get());
    if (!entry && errno != 0) throw fileFailure(errno, where, "the data folder");
    if (!entry) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string makeNewFolder(std::string_view base, const char* where) {
  for (int n = 1;; ++n) {
    std::string name(base);
    if (n > 1) name += "-" + std::to_string(n);
    if (sys::calls().mkdir(name.c_str(), 0777) == 0) {
      syncFolder(".", where, ".");
      return name;
    }
    if (errno != EEXIST || n == 1000) throw fileFailure(errno, where, name);
  }
}

void moveNames(const std::vector<std::string>& names, const std::string& from, const std::string& to,
               const char* where) {
  const sys::Calls& calls = sys::calls();
  // rename() would put a moved file over one already there; the caller holds the folder
  // lock, so what is free now stays free.
  for (const std::string& name : names) {
    struct stat st {};
    const std::string target = inFolder(to, name);
    if (calls.lstat(target.c_str(), &st) == 0) throw fileFailure(EEXIST, where, target);
  }
  for (const std::string& name : names) {
    const std::string source = inFolder(from, name);
    if (calls.rename(source.c_str(), inFolder(to, name).c_str()) != 0) throw fileFailure(errno, where, source);
  }
  if (names.empty()) return;
  syncFolder(from, where, from);
  syncFolder(to, where, to);
}

bool removeEmptyFolder(const std::string& name) { return sys::calls().rmdir(name.c_str()) == 0; }

std::vector<std::string> namesInFolder(const std::string& folder, const char* where) {
  const sys::Calls& calls = sys::calls();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(calls.opendir(folder.c_str()), calls.closedir);
  if (!dir && errno == ENOENT) return {};
  if (!dir) throw fileFailure(errno, where, folder);
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = calls.readdir(dir.get());
    if (!entry && errno != 0) throw fileFailure(errno, where, folder);
    if (!entry) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void renameEntry(const std::string& from, const std::string& to, const char* where, const std::string& shown) {
  if (sys::calls().rename(from.c_str(), to.c_str()) != 0) throw fileFailure(errno, where, shown);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool entryExists(const std::string& path) {
  struct stat st {};
  return sys::calls().lstat(path.c_str(), &st) == 0;
}

bool entryStat(const std::string& path, struct stat& st, bool follow) {
  return (follow ? sys::calls().stat(path.c_str(), &st) : sys::calls().lstat(path.c_str(), &st)) == 0;
}

std::string ownLinkTarget(const std::string& name, struct stat& target) {
  struct stat entry {};
  if (!entryStat(name, entry, false) || !S_ISLNK(entry.st_mode) || entry.st_uid != ::geteuid()) return {};
  const std::string path = resolvedPath(name);
  if (path.empty() || !entryStat(path, target, true) || !S_ISREG(target.st_mode)) return {};
  return path;
}

void removeEntry(const std::string& path, const char* where) {
  if (sys::calls().unlink(path.c_str()) != 0 && errno != ENOENT) throw fileFailure(errno, where, path);
}

void removeFolderTree(const std::string& folder, const char* where) {
  const sys::Calls& calls = sys::calls();
  for (const std::string& name : namesInFolder(folder, where)) {
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (calls.lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      for (const std::string& inner : namesInFolder(path, where)) removeEntry(path + "/" + inner, where);
      if (calls.rmdir(path.c_str()) != 0 && errno != ENOENT) throw fileFailure(errno, where, path);
    } else {
      removeEntry(path, where);
    }
  }
  if (calls.rmdir(folder.c_str()) != 0 && errno != ENOENT) throw fileFailure(errno, where, folder);
}

}  // namespace tanvel
