// What each command that writes puts on the disk before the program goes on, and in
// which order: a command is done only once its bytes are flushed (a power cut after
// the screen says so loses nothing), the record before the stamp that dates it, and a
// name created, renamed or removed is flushed into the folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/Harness.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

// The calls that change or flush the disk, in order, each with the file it concerns.
// The presets file's new name is made up afresh each time, so it shows as a pattern.
std::vector<std::string> steps;

std::string shown(std::string name) {
  if (name.rfind(".tanstrg.dat.", 0) == 0) return ".tanstrg.dat.XXXXXX";
  return name;
}

std::string nameOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return "folder";
  char link[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  if (n <= 0) return "?";
  const std::string path(link, static_cast<std::size_t>(n));
  return shown(path.substr(path.rfind('/') + 1));
}

void record(SysOverride& sys) {
  steps.clear();
  sys.next().open = [](const char* path, int flags, mode_t mode) {
    const int fd = sys::realCalls().open(path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT) != 0) steps.push_back("create " + shown(path));
    return fd;
  };
  sys.next().pwrite = [](int fd, const void* buf, size_t count, off_t offset) {
    steps.push_back("write " + nameOf(fd));
    return sys::realCalls().pwrite(fd, buf, count, offset);
  };
  sys.next().write = [](int fd, const void* buf, size_t count) {
    steps.push_back("write " + nameOf(fd));
    return sys::realCalls().write(fd, buf, count);
  };
  sys.next().fdatasync = [](int fd) {
    steps.push_back("fdatasync " + nameOf(fd));
    return sys::realCalls().fdatasync(fd);
  };
  sys.next().fsync = [](int fd) {
    steps.push_back("fsync " + nameOf(fd));
    return sys::realCalls().fsync(fd);
  };
  sys.next().rename = [](const char* from, const char* to) {
    steps.push_back("rename " + shown(from) + " " + to);
    return sys::realCalls().rename(from, to);
  };
  sys.next().unlink = [](const char* path) {
    steps.push_back("unlink " + shown(path));
    return sys::realCalls().unlink(path);
  };
}

std::vector<std::string> repeated(const std::vector<std::string>& some, int times) {
  std::vector<std::string> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), some.begin(), some.end());
  return all;
}

std::vector<std::string> operator+(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(Durability, EachCommandFlushesWhatItWroteBeforeItGoesOn) {
  const std::vector<std::string> recordThenStamp = {"write TNVL1.DAT", "fdatasync TNVL1.DAT", "write TANLIST.DAT",
                                                    "fdatasync TANLIST.DAT"};
  const std::vector<std::string> slot = {"write TANLIST.DAT", "fdatasync TANLIST.DAT"};
  struct Case {
    const char* name;
    std::string keys;
    std::vector<std::string> expected;
  } cases[] = {
      {"a record added", "M1\rAOil change\r13000\r05-02-85\r19.95\r", recordThenStamp},
      {"a record edited", "M1\rE1\rS5\rN", recordThenStamp},
      {"a log added", "AGrey bus\rN", slot},
      {"a log deleted", "D1\rY", std::vector<std::string>{"unlink TNVL1.DAT", "unlink tnvl1.dat", "fsync folder"} + slot},
      {"the directory erased", "IC",
       std::vector<std::string>{"unlink TNVL1.DAT", "unlink tnvl1.dat", "fsync folder"} + repeated(slot, 15)},
      {"a preset changed", "M1\rU6\r1\rNew oil\r",
       {"create .tanstrg.dat.XXXXXX", "write .tanstrg.dat.XXXXXX", "fsync .tanstrg.dat.XXXXXX",
        "rename .tanstrg.dat.XXXXXX tanstrg.dat", "fsync folder"}},
      {"a log opened for the first time", "M2\r", {"create TNVL2.DAT", "fsync folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.write("tanstrg.dat", emptyPresetsFile());
    folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "new log"), slotBytes(2, "Red car", "new log")}));
    folder.write("TNVL1.DAT", recordBytes(12000, "03-07-85", "Oil change", 19.95f));
    folder.write("tnvl1.dat", "");  // a case variant of log 1's file, as a copied folder may have
    AppRun app;
    app.terminal.type(passNotice).type(c.keys);
    SysOverride sys;
    record(sys);
    app.run();
    EXPECT_TRUE(app.scriptEnded) << app.snapshot();
    EXPECT_EQ(steps, c.expected);
  }
}

// A flush that fails is a write that failed: the error screen, and the file as it was.
TEST(Durability, AFailedFlushEndsInTheErrorScreenWithTheFileAsItWas) {
  TempFolder folder;
  folder.write("tanstrg.dat", emptyPresetsFile());
  const std::string directory = directoryFile({slotBytes(1, "Blue van", "new log")});
  folder.write("TANLIST.DAT", directory);
  const std::string records = recordBytes(12000, "03-07-85", "Oil change", 19.95f);
  folder.write("TNVL1.DAT", records);
  AppRun app;
  app.terminal.type(passNotice).type("M1\rAOil change\r13000\r05-02-85\r19.95\r");
  SysOverride sys;
  sys.fail(SysCall::fdatasync, EIO);
  app.run();
  EXPECT_EQ(app.status, exitErrorScreen) << app.snapshot();
  EXPECT_EQ(app.text(3, 1, 31), "Disk Media Error in writeRecord");
  EXPECT_EQ(app.session.failureDetail, "TNVL1.DAT: Input/output error");
  EXPECT_EQ(folder.read("TNVL1.DAT"), records);
  EXPECT_EQ(folder.read("TANLIST.DAT"), directory);
}

}  // namespace
}  // namespace tanvel::test
