// FolderLock: one TANVEL per data folder, an flock on its lock file.
#pragma once

#include <sys/types.h>

#include <string>
#include <variant>

namespace tanvel {

// The file in a data folder whose lock is the folder's: empty, and made so that only
// those who may write the folder can open it (mode 0600, or 0660 and 0666 where the
// folder's group or everyone may write it). A name no data file, backup or sync
// conflict copy is ever taken for.
inline constexpr const char* lockFileName = ".tanvel-lock";

// The data folder is held by another program: its process id and its name ("tanvel",
// "flock"), 0 and empty where they cannot be known.
struct FolderInUse {
  pid_t pid = 0;
  std::string program;
  // Set when no lock can be taken because of what stands under the lock file's name
  // (a link, a folder, a file that is not empty, another user's file this user cannot
  // open or not every writer of the folder may open): what it is and whose. Going on
  // unguarded there would let a planted name turn the lock off, so it is refused as a
  // lock held.
  std::string lockFile;
};
// What the full-screen program and the command line say of it after naming the folder:
// "is in use by another TANVEL (pid 123)", or "is in use by flock (pid 123)" for another
// program; the pid left out where it is not known. For what stands under the lock
// file's name: "cannot be locked: its .tanvel-lock is a symbolic link of nobody's (uid
// 65534), not an empty file of its own".
std::string inUseText(const FolderInUse& inUse);

// One TANVEL per data folder: an advisory exclusive lock (flock) on the folder's lock
// file, held as long as the object lives. A file, not the folder itself, because any
// user who may read a folder can lock it, and so shut its owner out; the lock file is
// opened for writing and only those who may write the folder can open it. Not a data
// file, because the program closes and reopens those during a run. The kernel drops
// the lock when the process ends, however it ends; the file stays, and holds nothing.
class FolderLock {
 public:
  // The lock of the current directory (tryAcquireIn(".")), or who holds it.
  static std::variant<FolderLock, FolderInUse> tryAcquire();
  // The lock of a folder, or who holds it. A folder that cannot be locked (no lock file
  // there and none can be made, a file system that keeps no locks) gives a lock that
  // guards nothing, held() false: the caller goes on as it would without locks.
  // Anything but an empty regular file under the lock file's name, or another user's
  // that this user cannot open, is a FolderInUse with its lockFile said.
  static std::variant<FolderLock, FolderInUse> tryAcquireIn(const std::string& folder);

  FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  bool held() const { return fd_ >= 0; }

 private:
  explicit FolderLock(int fd) : fd_(fd) {}

  int fd_ = -1;
};

}  // namespace tanvel
