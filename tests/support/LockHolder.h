// LockHolder: another process holding a folder's lock.
#pragma once

#include <sys/types.h>

#include <string>

namespace tanvel::test {

// Another process that takes a folder's lock (the current directory's by default) and
// holds it until it is ended, as a full-screen TANVEL there would.
class LockHolder {
 public:
  explicit LockHolder(const std::string& folder = ".");
  ~LockHolder() { end(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  pid_t pid() const { return pid_; }
  bool locked() const { return locked_; }  // it holds the lock, not only a lock that guards nothing
  std::string program() const;              // its name as the kernel gives it
  // SIGKILL: nothing of its own runs, the kernel alone lets the lock go.
  void end();

 private:
  pid_t pid_ = -1;
  bool locked_ = false;
};

}  // namespace tanvel::test
