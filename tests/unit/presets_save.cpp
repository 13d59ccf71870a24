#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>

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
  loadPresets(app.console, app.session.presets);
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

}  // namespace
}  // namespace tanvel::test
