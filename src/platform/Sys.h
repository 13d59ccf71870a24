#pragma once

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

// Every system call on the data files and their folder goes through this table, so a
// test can make one fail (ENOSPC, EIO, EROFS, EINTR ...), count the calls, and check
// the failure code and the files afterwards. The print spooler's writes go through it
// too; the terminal backend's calls do not.
namespace tanvel::sys {

struct Calls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*pread)(int fd, void* buf, size_t count, off_t offset);
  ssize_t (*pwrite)(int fd, const void* buf, size_t count, off_t offset);
  ssize_t (*write)(int fd, const void* buf, size_t count);
  int (*fsync)(int fd);
  int (*fdatasync)(int fd);
  int (*ftruncate)(int fd, off_t length);
  int (*fstat)(int fd, struct stat* st);
  int (*stat)(const char* path, struct stat* st);
  int (*lstat)(const char* path, struct stat* st);
  int (*access)(const char* path, int mode);
  int (*fchmod)(int fd, mode_t mode);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*flock)(int fd, int operation);
  DIR* (*opendir)(const char* path);
  dirent* (*readdir)(DIR* dir);
  int (*closedir)(DIR* dir);
};

// The table in use. Tests change it only through tests/support/SysOverride.h, which
// puts the real calls back (realCalls()) when it goes.
Calls& calls();
const Calls& realCalls();


}  // namespace tanvel::sys

namespace tanvel {

// The ending signals (console/Terminal.h: SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1 ...)
// held back while it lives, for a command that changes several files and must not stop
// half way (a log's records deleted but its slot not yet blank). One that comes
// meanwhile is delivered when it goes, and the terminal acts on it at its next wait.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace tanvel
