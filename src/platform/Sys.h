#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// Every system call on data files goes through this table, so a test can make one
// fail (ENOSPC, EIO, EROFS ...) and check the failure code and the files afterwards.
namespace tanvel::sys {

struct Calls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*pread)(int fd, void* buf, size_t count, off_t offset);
  ssize_t (*pwrite)(int fd, const void* buf, size_t count, off_t offset);
  ssize_t (*write)(int fd, const void* buf, size_t count);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*flock)(int fd, int operation);
};

// The table in use; tests may replace entries and must put them back (realCalls()).
Calls& calls();
const Calls& realCalls();

}  // namespace tanvel::sys
