// The seam's override counts and fails only what it is told.
#include "support/SysOverride.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "support/Folders.h"

namespace tanvel::test {
namespace {

bool tableIsReal() {
  const sys::Calls& now = sys::calls();
  const sys::Calls& real = sys::realCalls();
  return now.open == real.open && now.pwrite == real.pwrite && now.fdatasync == real.fdatasync &&
         now.closedir == real.closedir;
}

// The override counts and fails only what it is told to, and leaves no trace behind:
// a table left changed would make every later test in the program fail or pass wrongly.
TEST(SysOverride, FailsTheChosenCallsCountsAllAndPutsTheTableBack) {
  TempFolder folder;
  {
    SysOverride sys;
    EXPECT_THROW(SysOverride second, std::logic_error);
    sys.fail(SysCall::open, EMFILE, 2, 2);
    int fds[4];
    for (int& fd : fds) fd = sys::calls().open("F", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_GE(fds[0], 0);
    EXPECT_EQ(fds[1], -1);
    EXPECT_EQ(fds[2], -1);
    EXPECT_GE(fds[3], 0);
    for (int fd : fds) {
      if (fd >= 0) sys::calls().close(fd);
    }
    EXPECT_EQ(sys.count(SysCall::open), 4);
    EXPECT_EQ(sys.count(SysCall::close), 2);
    EXPECT_EQ(sys.count(SysCall::pwrite), 0);
  }
  EXPECT_TRUE(tableIsReal());
  SysOverride again;  // the next one may start
}

}  // namespace
}  // namespace tanvel::test
