#include "platform/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "support/Expect.h"
#include "support/Harness.h"
#include "support/SysOverride.h"

namespace tanvel {
namespace {

using test::SysCall;
using test::SysOverride;
using test::TempFolder;

TEST(Files, ErrnoMapsToFailureCodes) {
  struct Case {
    int error, code;
  } cases[] = {{ENOENT, 53}, {ENOSPC, 61}, {EDQUOT, 61}, {EROFS, 70}, {EACCES, 70}, {EPERM, 70},
               {EIO, 72},    {EMFILE, 67}, {ENFILE, 67}, {ENAMETOOLONG, 64}, {EISDIR, 64},
               {ENXIO, 71},  {EINVAL, 57}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(failureCodeForErrno(c.error), c.code);
  }
}

TEST(Files, NamesAreFoundWithoutRegardToCaseExactNameFirst) {
  TempFolder folder;
  EXPECT_EQ(resolveName("TANLIST.DAT"), "TANLIST.DAT");
  folder.write("tanlist.dat", "x");
  EXPECT_EQ(resolveName("TANLIST.DAT"), "tanlist.dat");
  folder.write("TANLIST.DAT", "y");
  EXPECT_EQ(resolveName("TANLIST.DAT"), "TANLIST.DAT");
  EXPECT_EQ(resolveName("Tanlist.Dat"), "TANLIST.DAT");  // sorted: upper case first
}

TEST(Files, PatternMatchesExactlyOneCharacterForTheQuestionMark) {
  TempFolder folder;
  for (const char* name : {"TNVL1.DAT", "tnvl2.dat", "TNVL10.DAT", "TNVL.DAT", "TNVLx.DAT", "TNVL1.DATA", "XTNVL1.DAT"}) {
    folder.write(name, "");
  }
  EXPECT_EQ(namesMatching("TNVL?.DAT"), (std::vector<std::string>{"TNVL1.DAT", "TNVLx.DAT", "tnvl2.dat"}));
  deleteMatching("TNVL?.DAT", "test");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"TNVL.DAT", "TNVL1.DATA", "TNVL10.DAT", "XTNVL1.DAT"}));
  EXPECT_FAILURE(53, deleteMatching("TNVL?.DAT", "test"));
  deleteFile("tnvl10.dat", "test");
  EXPECT_FALSE(folder.exists("TNVL10.DAT"));
  EXPECT_FAILURE(53, deleteFile("TNVL10.DAT", "test"));
  SysOverride sys;
  sys.failFrom(SysCall::unlink, EACCES);
  EXPECT_FAILURE(70, deleteFile("TNVL.DAT", "test"));
}

TEST(Files, BlockFileReadsZeroPastTheEndAndWritesWhole) {
  TempFolder folder;
  folder.write("R.DAT", std::string(200, 'a'));  // not a multiple of 128
  BlockFile file;
  file.open("r.dat", "test");
  EXPECT_EQ(file.name(), "R.DAT");
  std::uint8_t buf[128];
  file.read(128, buf, 128, "test");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 72), std::string(72, 'a'));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf) + 72, 56), std::string(56, '\0'));
  file.read(1 << 20, buf, 128, "test");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 128), std::string(128, '\0'));
  std::uint8_t block[128];
  std::fill(std::begin(block), std::end(block), 'b');
  file.write(3 * 128, block, 128, "test");
  file.close();
  EXPECT_EQ(folder.read("R.DAT"), std::string(200, 'a') + std::string(184, '\0') + std::string(128, 'b'));
  BlockFile created;
  created.open("NEW.DAT", "test");
  EXPECT_TRUE(folder.exists("NEW.DAT"));
  EXPECT_EQ(folder.read("NEW.DAT"), "");
}

TEST(Files, BlockFileFailuresCarryTheirCodes) {
  TempFolder folder;
  BlockFile file;
  file.open("F.DAT", "test");
  std::uint8_t buf[128] = {};
  SysOverride sys;
  sys.failFrom(SysCall::pwrite, ENOSPC);
  EXPECT_FAILURE(61, file.write(0, buf, 128, "test"));
  sys.clearFailures().failFrom(SysCall::pwrite, EROFS);
  EXPECT_FAILURE(70, file.write(0, buf, 128, "test"));
  sys.failFrom(SysCall::pread, EIO);
  EXPECT_FAILURE(72, file.read(0, buf, 128, "test"));
  sys.failFrom(SysCall::open, EACCES);
  BlockFile other;
  EXPECT_FAILURE(70, other.open("G.DAT", "test"));
  EXPECT_FALSE(other.isOpen());
  file.close();
  EXPECT_FAILURE(52, file.read(0, buf, 128, "test"));
}

TEST(Files, ReplaceFileReplacesTheFileFoundWithoutRegardToCase) {
  TempFolder folder;
  folder.write("TANSTRG.DAT", "old");
  replaceFile("tanstrg.dat", "new", "test");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"TANSTRG.DAT"});
  EXPECT_EQ(folder.read("TANSTRG.DAT"), "new");
  EXPECT_FAILURE(53, readWholeFile("missing.dat", "test"));
  ::chmod("TANSTRG.DAT", 0640);
  replaceFile("TANSTRG.DAT", "newer", "test");
  struct stat st {};
  ASSERT_EQ(::stat("TANSTRG.DAT", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  if (::geteuid() != 0) {  // root may write any file
    ::chmod("TANSTRG.DAT", 0444);
    EXPECT_FAILURE(70, replaceFile("TANSTRG.DAT", "refused", "test"));
    EXPECT_EQ(folder.read("TANSTRG.DAT"), "newer");
  }
  EXPECT_EQ(readWholeFile("Tanstrg.Dat", "test"), "newer");
}

// A signal that arrives during a call makes it fail with EINTR. Every loop over a
// file's bytes, and each call that is tried again, must go on as if nothing happened.
TEST(Files, EveryRetryLoopSurvivesAnInterruptedCall) {
  const std::string old(256, 'a');
  const std::uint8_t block[128] = {'b', 'b', 'b'};
  // The first write takes part of the bytes, the next finds the disk full.
  auto cutShort = [](SysOverride& sys) {
    sys.next().pwrite = [](int fd, const void* buf, size_t count, off_t offset) {
      return sys::realCalls().pwrite(fd, buf, count / 2 + 1, offset);
    };
    sys.fail(SysCall::pwrite, ENOSPC, 2);
  };
  struct Case {
    const char* name;
    SysCall call;
    int nth;
    std::function<void(SysOverride&)> prepare;
    std::function<void()> run;
    std::string expected;  // F.DAT afterwards
  } cases[] = {
      {"a block read", SysCall::pread, 1, nullptr,
       [&] {
         BlockFile file;
         file.open("F.DAT", "test");
         std::uint8_t buf[128];
         file.read(128, buf, 128, "test");
         EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 128), old.substr(128));
       },
       old},
      {"a block write", SysCall::pwrite, 1, nullptr,
       [&] {
         BlockFile file;
         file.open("F.DAT", "test");
         file.write(0, block, 128, "test");
       },
       std::string(reinterpret_cast<const char*>(block), 128) + old.substr(128)},
      {"the undo of a write cut short inside the file", SysCall::pwrite, 3,
       cutShort,
       [&] {
         BlockFile file;
         file.open("F.DAT", "test");
         EXPECT_FAILURE(61, file.write(64, block, 128, "test"));
       },
       old},
      {"the cut back of a write cut short past the end", SysCall::ftruncate, 1,
       cutShort,
       [&] {
         BlockFile file;
         file.open("F.DAT", "test");
         EXPECT_FAILURE(61, file.write(256, block, 128, "test"));
       },
       old},
      {"a whole-file read", SysCall::pread, 1, nullptr, [&] { EXPECT_EQ(readWholeFile("F.DAT", "test"), old); },
       old},
      {"a file replaced", SysCall::write, 1, nullptr, [&] { replaceFile("F.DAT", "new", "test"); }, "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.write("F.DAT", old);
    SysOverride sys;
    if (c.prepare) c.prepare(sys);
    sys.interrupt(c.call, c.nth);
    c.run();
    EXPECT_GT(sys.count(c.call), c.nth) << "the interrupted call was not tried again";
    EXPECT_EQ(folder.read("F.DAT"), c.expected);
  }
}

}  // namespace
}  // namespace tanvel
