// The folder's lock file and the lock.
#include "platform/FolderLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <optional>
#include <variant>

#include "support/Folders.h"
#include "support/LockHolder.h"
#include "support/SysOverride.h"

namespace tanvel {
namespace {

using test::LockHolder;
using test::SysCall;
using test::SysOverride;
using test::TempFolder;

TEST(FolderLock, ASecondProcessIsToldWhoHoldsTheFolderUntilTheHolderIsGone) {
  TempFolder folder;
  LockHolder other;
  ASSERT_GT(other.pid(), 0);
  ASSERT_TRUE(other.locked());

  auto refused = FolderLock::tryAcquire();
  ASSERT_TRUE(std::holds_alternative<FolderInUse>(refused));
  EXPECT_EQ(std::get<FolderInUse>(refused).pid, other.pid());

  other.end();
  auto taken = FolderLock::tryAcquire();
  ASSERT_TRUE(std::holds_alternative<FolderLock>(taken));
  EXPECT_TRUE(std::get<FolderLock>(taken).held());
}

TEST(FolderLock, TheLockBelongsToOneFolderAndGoesWithItsObject) {
  TempFolder first;
  std::optional<FolderLock> held;
  {
    auto lock = FolderLock::tryAcquire();
    ASSERT_TRUE(std::holds_alternative<FolderLock>(lock));
    held.emplace(std::move(std::get<FolderLock>(lock)));
  }
  {
    TempFolder second;  // another folder is free
    LockHolder other;
    EXPECT_TRUE(other.locked());
  }
  {
    LockHolder other;  // this one is not
    EXPECT_FALSE(other.locked());
  }
  held.reset();
  LockHolder other;
  EXPECT_TRUE(other.locked());
}

// The lock is a file only those who may write the folder can open (its mode from the
// folder's, the umask aside), so a user who may only read the folder can neither take
// it nor shut the owner out: the owner's lock holds while such a user has the folder
// itself flocked, and such a user, unable to open the file, is told who holds it.
TEST(FolderLock, OnlyAUserWhoMayWriteTheFolderCanHoldIt) {
  TempFolder folder;
  {
    auto lock = FolderLock::tryAcquire();
    ASSERT_TRUE(std::holds_alternative<FolderLock>(lock));
    EXPECT_TRUE(std::get<FolderLock>(lock).held());
  }
  struct stat st {};
  ASSERT_EQ(::stat(lockFileName, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  {
    TempFolder shared;
    ASSERT_EQ(::chmod(shared.path().c_str(), 02775), 0);
    const mode_t umask = ::umask(077);
    auto lock = FolderLock::tryAcquire();
    ::umask(umask);
    ASSERT_EQ(::stat(lockFileName, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u) << "a group that may write the folder may lock it";
  }
  if (::geteuid() != 0) GTEST_SKIP() << "another user is needed, which only root can become";
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  // A reader: the folder itself flocked (what any reader could do), then the lock tried.
  int toReader[2], fromReader[2];
  ASSERT_EQ(::pipe(toReader), 0);
  ASSERT_EQ(::pipe(fromReader), 0);
  const pid_t reader = ::fork();
  if (reader == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
    const int dir = ::open(".", O_RDONLY | O_DIRECTORY);
    const char folderLocked = dir >= 0 && ::flock(dir, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
    char go = 0;
    if (::write(fromReader[1], &folderLocked, 1) != 1 || ::read(toReader[0], &go, 1) != 1) ::_exit(1);
    auto lock = FolderLock::tryAcquire();
    const auto* inUse = std::get_if<FolderInUse>(&lock);
    const pid_t holder = inUse ? inUse->pid : std::get<FolderLock>(lock).held() ? -1 : 0;
    if (::write(fromReader[1], &holder, sizeof holder) != sizeof holder) ::_exit(1);
    ::_exit(0);
  }
  char folderLocked = 0;
  ASSERT_EQ(::read(fromReader[0], &folderLocked, 1), 1);
  EXPECT_EQ(folderLocked, 'y');
  auto owner = FolderLock::tryAcquire();
  ASSERT_TRUE(std::holds_alternative<FolderLock>(owner)) << "a reader's flock of the folder shut the owner out";
  EXPECT_TRUE(std::get<FolderLock>(owner).held());
  ASSERT_EQ(::write(toReader[1], "g", 1), 1);
  pid_t holder = -2;
  ASSERT_EQ(::read(fromReader[0], &holder, sizeof holder), static_cast<ssize_t>(sizeof holder));
  EXPECT_EQ(holder, ::getpid()) << "the reader is told who holds the folder, and holds nothing itself";
  int status = 0;
  ::waitpid(reader, &status, 0);
  EXPECT_EQ(status, 0);
  for (int fd : {toReader[0], toReader[1], fromReader[0], fromReader[1]}) ::close(fd);
}

// The holder is named by its program, whatever it is; "another TANVEL" is kept for
// TANVEL itself and for a holder that cannot be known.
TEST(FolderLock, TheHolderIsNamedByItsProgram) {
  TempFolder folder;
  EXPECT_EQ(inUseText({123, "tanvel", {}}), "is in use by another TANVEL (pid 123)");
  EXPECT_EQ(inUseText({123, "flock", {}}), "is in use by flock (pid 123)");
  EXPECT_EQ(inUseText({}), "is in use by another TANVEL");
  if (::access("/usr/bin/flock", X_OK) != 0) GTEST_SKIP() << "no flock(1) here";
  { auto made = FolderLock::tryAcquire(); }
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t flock = ::fork();
  if (flock == 0) {
    ::setpgid(0, 0);  // its sleep is ended with it, not left holding the test's output
    ::dup2(ready[1], STDOUT_FILENO);
    ::execl("/usr/bin/flock", "flock", lockFileName, "sh", "-c", "echo held; exec sleep 30", nullptr);
    ::_exit(127);
  }
  ::close(ready[1]);
  char held[5] = {};
  ASSERT_EQ(::read(ready[0], held, 4), 4);
  ::close(ready[0]);
  auto lock = FolderLock::tryAcquire();
  ::kill(-flock, SIGKILL);
  ::waitpid(flock, nullptr, 0);
  ASSERT_TRUE(std::holds_alternative<FolderInUse>(lock));
  EXPECT_EQ(std::get<FolderInUse>(lock).pid, flock);
  EXPECT_EQ(inUseText(std::get<FolderInUse>(lock)), "is in use by flock (pid " + std::to_string(flock) + ")");
}

// Where no lock can be had (a file system that keeps none, a folder that takes no lock
// file) the lock guards nothing and the program goes on as before.
TEST(FolderLock, AFolderThatCannotBeLockedGivesALockThatGuardsNothing) {
  TempFolder folder;
  {
    SysOverride sys;
    sys.fail(SysCall::flock, ENOLCK);
    auto lock = FolderLock::tryAcquire();
    ASSERT_TRUE(std::holds_alternative<FolderLock>(lock));
    EXPECT_FALSE(std::get<FolderLock>(lock).held());
  }
  ::unlink(lockFileName);
  SysOverride sys;
  sys.next().open = [](const char* path, int flags, mode_t mode) {
    if ((flags & O_CREAT) != 0) return errno = EACCES, -1;
    return sys::realCalls().open(path, flags, mode);
  };
  auto lock = FolderLock::tryAcquire();
  ASSERT_TRUE(std::holds_alternative<FolderLock>(lock));
  EXPECT_FALSE(std::get<FolderLock>(lock).held());
  EXPECT_FALSE(folder.exists(lockFileName));
}

}  // namespace
}  // namespace tanvel
