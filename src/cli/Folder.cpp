// The data folder entered for a command, and an output refused where it would write into the data.
#include "cli/Folder.h"

#include <cerrno>
#include <cstring>

#include "data/DataFileNames.h"
#include "platform/FolderEntries.h"
#include "platform/FolderLock.h"

namespace tanvel {
namespace {

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

DataFolder::DataFolder(const std::string& path) {
  try {
    entered_ = std::make_unique<FolderEntered>(path, "the data folder");
  } catch (const Failure& f) {
    throw Refusal{"cannot use the data folder " + f.detail};
  }
  path_ = currentFolder();
  if (path_.empty()) path_ = path;
}

namespace {

void refuseOwnFile(const std::string& path, const std::string& dataFolder) {
  // The name given and, through links, the file that would be replaced.
  const std::string resolved = resolvedPath(path);
  if (resolved.empty() && errno != ENOENT) throw Refusal{"cannot write " + path + ": " + std::strerror(errno)};
  for (const std::string& p : {path, resolved}) {
    const std::string name = nameOf(p);
    // The lock file too: an output renamed over it would leave the running program's
    // lock on a file no longer in the folder, and the next program would lock another.
    const bool own = dataFileName(name).has_value() || equalIgnoringAsciiCase(name, lockFileName);
    if (!p.empty() && !dataFolder.empty() && own && sameFile(folderOf(p), dataFolder)) {
      throw Refusal{path + " is one of the data folder's own files; choose another name"};
    }
  }
}

Refusal outputRefusal(const Failure& f, const std::string& path) {
  // "PATH: the system's message", or a refusal that says what it is of itself.
  const bool systemError = f.detail.compare(0, path.size() + 1, path + ":") == 0;
  return Refusal{systemError ? "cannot write " + f.detail : f.detail};
}

}  // namespace

Written writeOutputFile(const std::string& path, std::string_view contents, const std::string& dataFolder) {
  refuseOwnFile(path, dataFolder);
  try {
    return writeFileAt(path, contents, "output");
  } catch (const Failure& f) {
    throw outputRefusal(f, path);
  }
}

void checkMadeUpOutput(const std::string& path, const std::string& dataFolder) {
  refuseOwnFile(path, dataFolder);
  try {
    checkReplaceable(path, "output");
  } catch (const Failure& f) {
    throw outputRefusal(f, path);
  }
}

}  // namespace tanvel
