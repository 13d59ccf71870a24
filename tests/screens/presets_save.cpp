// The presets saved whole or not at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "data/PresetsFile.h"
#include "support/Expect.h"
#include "support/Harness.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

using Ten = std::array<std::string, 10>;

const Ten oldPresets = {"Oil & filter", "Tire rotation", "", "Brake pads", "", "", "", "", "", "Coolant"};

// Steps of the save that fail in ways a plain errno cannot say.
int openCreateFails(const char* path, int flags, mode_t mode) {
  if (flags & O_CREAT) return errno = EROFS, -1;
  return sys::realCalls().open(path, flags, mode);
}
ssize_t writeWritesNothing(int, const void*, size_t) { return 0; }
// The first write goes halfway through; the disk is full at the next one.
void failHalfway(SysOverride& sys) {
  sys.next().write = [](int fd, const void* buf, size_t count) {
    return sys::realCalls().write(fd, buf, count / 2);
  };
  sys.failFrom(SysCall::write, ENOSPC, 2);
}
int closeFails(int fd) {
  sys::realCalls().close(fd);
  return errno = EIO, -1;
}

PresetTable changedTable() {
  PresetTable table;
  table.entries = oldPresets;
  table.entry(1) = "~Oil change";
  return table;
}

// The program started in the current folder, stopped at the main screen's key wait.
void expectStartsWith(const Ten& presets) {
  AppRun app;
  app.terminal.type(passNotice);
  app.run();
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(app.session.presets.entries, presets);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(app.console.keyText(k), presets[static_cast<std::size_t>(k - 1)]);
}

TEST(PresetsSave, AFailedSaveLeavesTheOldFileWholeAndTheProgramStillStarts) {
  struct Case {
    const char* name;
    void (*inject)(SysOverride&);
    int code;
  } cases[] = {
      {"the new file cannot be created", [](SysOverride& sys) { sys.next().open = openCreateFails; }, 70},
      {"the first write fails", [](SysOverride& sys) { sys.failFrom(SysCall::write, ENOSPC); }, 61},
      {"the disk fills halfway", failHalfway, 61},
      {"a write takes nothing", [](SysOverride& sys) { sys.next().write = writeWritesNothing; }, 61},
      {"the flush fails", [](SysOverride& sys) { sys.failFrom(SysCall::fsync, EIO); }, 72},
      {"the close fails", [](SysOverride& sys) { sys.next().close = closeFails; }, 72},
      {"the rename fails", [](SysOverride& sys) { sys.failFrom(SysCall::rename, EROFS); }, 70},
  };
  for (const char* fileName : {"tanstrg.dat", "TANSTRG.DAT"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(fileName) + ": " + c.name);
      TempFolder folder;
      folder.write(fileName, presetsFile(oldPresets));
      {
        SysOverride sys;
        c.inject(sys);
        EXPECT_FAILURE(c.code, savePresets(changedTable()));
      }
      EXPECT_EQ(folder.read(fileName), presetsFile(oldPresets));
      EXPECT_EQ(folder.names(), std::vector<std::string>{fileName});
      expectStartsWith(oldPresets);
    }
  }
}

TEST(PresetsSave, ReplacesTheExistingFileWhateverTheCaseOfItsName) {
  TempFolder folder;
  folder.write("TANSTRG.DAT", presetsFile(oldPresets));
  folder.write(".TANSTRG.DAT.new", "left over from a save cut short");
  savePresets(changedTable());
  EXPECT_EQ(folder.read("TANSTRG.DAT"), presetsFile(changedTable().entries));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"TANSTRG.DAT"});
  expectStartsWith(changedTable().entries);
}

// In the utility the new text is already bound and in the table when the save fails;
// the error screen ends the run and the next start finds the old presets.
TEST(PresetsSave, AFailedSaveInTheUtilityEndsWithTheOldFileWhole) {
  TempFolder folder;
  folder.write("tanstrg.dat", presetsFile(oldPresets));
  AppRun app;
  loadPresets(app.session);
  app.terminal.type("1\rOil change\r0\r");
  {
    SysOverride sys;
    failHalfway(sys);
    EXPECT_FAILURE(61, app.step(Screen::presetsUtility));
  }
  EXPECT_EQ(app.session.presets.entry(1), "~Oil change");
  EXPECT_EQ(app.console.keyText(1), "~Oil change");
  EXPECT_EQ(folder.read("tanstrg.dat"), presetsFile(oldPresets));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"tanstrg.dat"});
  expectStartsWith(oldPresets);
}

// A file outside the data folder that a hostile user would like the save to overwrite.
class Victim {
 public:
  Victim() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tanvel-victim-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    path_ = folder_ + "/secret";
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes, std::strlen(bytes)), static_cast<ssize_t>(std::strlen(bytes)));
    ::close(fd);
  }
  ~Victim() { std::filesystem::remove_all(folder_); }
  Victim(const Victim&) = delete;
  Victim& operator=(const Victim&) = delete;

  const std::string& path() const { return path_; }
  // Its bytes and mode are as they were.
  void expectUntouched() const {
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(std::filesystem::file_size(path_), std::strlen(bytes));
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    char buf[64] = {};
    EXPECT_EQ(::read(fd, buf, sizeof buf), static_cast<ssize_t>(std::strlen(bytes)));
    ::close(fd);
    EXPECT_STREQ(buf, bytes);
  }

 private:
  static constexpr const char* bytes = "the victim's own bytes";
  std::string folder_;
  std::string path_;
};

// Someone who may write into the data folder plants links where the save might put its
// new file: under the fixed name earlier versions used, and even under the very name
// the save is about to create, as if it had been guessed. The save writes and chmods
// only a file it made itself.
TEST(PresetsSave, NeverWritesThroughALinkPlantedWhereItsNewFileGoes) {
  TempFolder folder;
  Victim victim;
  folder.write("tanstrg.dat", presetsFile(oldPresets));
  ::chmod("tanstrg.dat", 0644);
  ASSERT_EQ(::symlink(victim.path().c_str(), ".tanstrg.dat.new"), 0);
  static std::string target;
  static std::vector<std::string> planted;
  target = victim.path();
  planted.clear();
  SysOverride sys;
  sys.next().open = [](const char* path, int flags, mode_t mode) {
    if ((flags & O_CREAT) != 0 && planted.size() < 3) {
      planted.emplace_back(path);
      EXPECT_EQ(::symlink(target.c_str(), path), 0);
    }
    return sys::realCalls().open(path, flags, mode);
  };
  savePresets(changedTable());

  victim.expectUntouched();
  ASSERT_EQ(planted.size(), 3u);  // three guesses that were right, then one of its own
  for (const std::string& name : planted) {
    EXPECT_EQ(std::string_view(name).substr(0, 13), ".tanstrg.dat.");
    EXPECT_NE(name, ".tanstrg.dat.new");
  }
  EXPECT_EQ(folder.read("tanstrg.dat"), presetsFile(changedTable().entries));
  struct stat st {};
  ASSERT_EQ(::lstat("tanstrg.dat", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  // The old fixed name is gone, the link and not its target; the guessed ones stay.
  EXPECT_FALSE(folder.exists(".tanstrg.dat.new"));
  std::vector<std::string> expected = planted;
  expected.push_back("tanstrg.dat");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.names(), expected);
}

// The new file is flushed before it takes the old one's name, and the folder after.
TEST(PresetsSave, FlushesTheNewFileThenItsName) {
  TempFolder folder;
  folder.write("tanstrg.dat", presetsFile(oldPresets));
  static std::vector<std::string> steps;
  steps.clear();
  SysOverride sys;
  sys.next().fsync = [](int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    steps.push_back(S_ISDIR(st.st_mode) ? "fsync folder" : "fsync file");
    return sys::realCalls().fsync(fd);
  };
  sys.next().rename = [](const char* from, const char* to) {
    steps.push_back("rename");
    return sys::realCalls().rename(from, to);
  };
  savePresets(changedTable());
  EXPECT_EQ(steps, (std::vector<std::string>{"fsync file", "rename", "fsync folder"}));
}

// tanstrg.dat as the user's own link to a presets file shared between folders: the save
// goes through to that file, replaced in its own folder with the same care, and the
// link stays a link. Someone else's link there is refused (Files' tests).
TEST(PresetsSave, GoesThroughTheUsersOwnLinkToTheFileItNames) {
  TempFolder folder;
  const std::string shared = folder.path() + "/shared";
  std::filesystem::create_directory(shared);
  folder.write("shared/presets.dat", presetsFile(oldPresets));
  ::chmod((shared + "/presets.dat").c_str(), 0640);
  ASSERT_EQ(::symlink("shared/presets.dat", "tanstrg.dat"), 0);
  savePresets(changedTable());
  struct stat st {};
  ASSERT_EQ(::lstat("tanstrg.dat", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(folder.read("shared/presets.dat"), presetsFile(changedTable().entries));
  ASSERT_EQ(::stat("shared/presets.dat", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(shared)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"presets.dat"});
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"shared", "tanstrg.dat"}));
}

}  // namespace
}  // namespace tanvel::test
