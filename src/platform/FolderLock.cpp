// One TANVEL per data folder: the lock on the folder's lock file, and who holds it for
// the message a second start gives.
#include "platform/FolderLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Sys.h"

namespace tanvel {
namespace {

// flock() does not name the holder; the kernel's lock table does, as
// "1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF" (hex device numbers;
// POSIX where a network file system keeps flock locks as byte-range ones). Waiters are
// listed with "->" and are skipped.
pid_t holderOf(const struct stat& file) {
  char device[64];
  std::snprintf(device, sizeof device, "%02x:%02x:%llu", ::major(file.st_dev), ::minor(file.st_dev),
                static_cast<unsigned long long>(file.st_ino));
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, where;
    if (!(fields >> number >> kind) || (kind != "FLOCK" && kind != "POSIX")) continue;
    if (!(fields >> mode >> access >> pid >> where) || where != device) continue;
    try {
      return static_cast<pid_t>(std::stol(pid));
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

// The holder's program by the name the kernel keeps for it (at most 15 characters).
FolderInUse inUseBy(const struct stat& file) {
  FolderInUse inUse{holderOf(file), {}, {}};
  if (inUse.pid > 0) {
    std::ifstream comm("/proc/" + std::to_string(inUse.pid) + "/comm");
    std::getline(comm, inUse.program);
  }
  return inUse;
}

// Read and write for each class of user who may write the folder: no one else can open
// the file, and so no one else can lock it.
mode_t lockFileMode(const struct stat& folder) {
  mode_t mode = S_IRUSR | S_IWUSR;
  if (folder.st_mode & S_IWGRP) mode |= S_IRGRP | S_IWGRP;
  if (folder.st_mode & S_IWOTH) mode |= S_IROTH | S_IWOTH;
  return mode;
}

// "nobody (uid 65534)", or the number alone for a user without a name.
std::string ownerOf(const struct stat& file) {
  const std::string uid = "uid " + std::to_string(file.st_uid);
  struct passwd entry {}, *found = nullptr;
  char buffer[4096];
  if (::getpwuid_r(file.st_uid, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) return uid;
  return std::string(found->pw_name) + " (" + uid + ")";
}

const char* kindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "a file";
}

FolderInUse standing(std::string text) {
  FolderInUse inUse;
  inUse.lockFile = std::string(lockFileName) + " " + std::move(text);
  return inUse;
}

FolderInUse notALockFile(const struct stat& file) {
  std::string what = kindOf(file.st_mode);
  if (S_ISREG(file.st_mode)) what += " of " + std::to_string(file.st_size) + " bytes";
  return standing("is " + what + " that belongs to " + ownerOf(file) + ", not an empty file");
}

}  // namespace

std::string inUseText(const FolderInUse& inUse) {
  if (!inUse.lockFile.empty()) return "cannot be locked: " + inUse.lockFile;
  const std::string pid = inUse.pid > 0 ? " (pid " + std::to_string(inUse.pid) + ")" : std::string();
  if (inUse.program.empty() || inUse.program == "tanvel") return "is in use by another TANVEL" + pid;
  return "is in use by " + inUse.program + pid;
}

std::variant<FolderLock, FolderInUse> FolderLock::tryAcquire() { return tryAcquireIn("."); }

std::variant<FolderLock, FolderInUse> FolderLock::tryAcquireIn(const std::string& folder) {
  const sys::Calls& calls = sys::calls();
  const std::string path = folder == "." ? std::string(lockFileName) : folder + "/" + lockFileName;
  // Never through a link, and never blocking on a FIFO planted under the name.
  constexpr int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = calls.open(path.c_str(), flags | O_CREAT | O_EXCL, 0600);
  if (fd >= 0) {
    // Made here: its mode from the folder's, the umask aside.
    struct stat dir {};
    if (calls.stat(folder.c_str(), &dir) != 0 || calls.fchmod(fd, lockFileMode(dir)) != 0) {
      // Left as 0600 at most: the user alone can take it, which guards the same.
    }
  } else if (errno == EEXIST) {
    fd = calls.open(path.c_str(), flags, 0);
  }
  struct stat file {};
  if (fd < 0) {
    const int error = errno;
    // Nothing there and none can be made (a read-only folder): no lock is possible.
    // Anything standing under the name is looked at, never taken for that.
    if (calls.lstat(path.c_str(), &file) != 0) return FolderLock(-1);
    if (!S_ISREG(file.st_mode)) return notALockFile(file);
    if (error == EACCES || error == EPERM) {
      // Another user's lock file: who holds it is told where that can be known.
      FolderInUse inUse = inUseBy(file);
      if (inUse.pid > 0) return inUse;
      return standing("belongs to " + ownerOf(file) + " and this user cannot open it");
    }
    return FolderLock(-1);
  }
  if (calls.fstat(fd, &file) != 0) {
    calls.close(fd);
    return FolderLock(-1);
  }
  if (!S_ISREG(file.st_mode) || file.st_size != 0) {
    calls.close(fd);
    return notALockFile(file);
  }
  if (file.st_uid != ::geteuid()) {
    // A file planted by another user that not every writer of the folder can open
    // would shut some of them out of the lock and let them write beside it.
    struct stat dir {};
    const mode_t needed = calls.stat(folder.c_str(), &dir) == 0 ? lockFileMode(dir) : S_IRUSR | S_IWUSR;
    if ((file.st_mode & needed) != needed) {
      calls.close(fd);
      return standing("belongs to " + ownerOf(file) + " and not everyone who may write the folder can open it");
    }
  }
  if (sys::retryInterrupted([&] { return calls.flock(fd, LOCK_EX | LOCK_NB); }) == 0) return FolderLock(fd);
  const int error = errno;
  calls.close(fd);
  if (error != EWOULDBLOCK) return FolderLock(-1);
  return inUseBy(file);
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) sys::calls().close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) sys::calls().close(fd_);
}

}  // namespace tanvel
