#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>

#include "platform/Sys.h"
#include "data/PresetsFile.h"
#include "support/Expect.h"
#include "support/Harness.h"

namespace tanvel::test {
namespace {

using Ten = std::array<std::string, 10>;

const Ten oldPresets = {"Oil & filter", "Tire rotation", "", "Brake pads", "", "", "", "", "", "Coolant"};

// Makes one step of the save fail; the real calls are back when it goes.
struct Injected {
  static inline int writes = 0;
  ~Injected() { sys::calls() = sys::realCalls(); }

  static int openCreateFails(const char* path, int flags, mode_t mode) {
    if (flags & O_CREAT) return errno = EROFS, -1;
    return sys::realCalls().open(path, flags, mode);
  }
  static ssize_t writeFailsAtOnce(int, const void*, size_t) { return errno = ENOSPC, -1; }
  static ssize_t writeWritesNothing(int, const void*, size_t) { return 0; }
  // The first write goes halfway through; the disk is full at the next one.
  static ssize_t writeFailsHalfway(int fd, const void* buf, size_t count) {
    if (writes++ > 0) return errno = ENOSPC, -1;
    return sys::realCalls().write(fd, buf, count / 2);
  }
  static int fsyncFails(int) { return errno = EIO, -1; }
  static int closeFails(int fd) {
    sys::realCalls().close(fd);
    return errno = EIO, -1;
  }
  static int renameFails(const char*, const char*) { return errno = EROFS, -1; }
};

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
    void (*inject)();
    int code;
  } cases[] = {
      {"the new file cannot be created", [] { sys::calls().open = Injected::openCreateFails; }, 70},
      {"the first write fails", [] { sys::calls().write = Injected::writeFailsAtOnce; }, 61},
      {"the disk fills halfway", [] { sys::calls().write = Injected::writeFailsHalfway; }, 61},
      {"a write takes nothing", [] { sys::calls().write = Injected::writeWritesNothing; }, 61},
      {"the flush fails", [] { sys::calls().fsync = Injected::fsyncFails; }, 72},
      {"the close fails", [] { sys::calls().close = Injected::closeFails; }, 72},
      {"the rename fails", [] { sys::calls().rename = Injected::renameFails; }, 70},
  };
  for (const char* fileName : {"tanstrg.dat", "TANSTRG.DAT"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(fileName) + ": " + c.name);
      TempFolder folder;
      folder.write(fileName, presetsFile(oldPresets));
      {
        Injected injected;
        Injected::writes = 0;
        c.inject();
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
    Injected injected;
    Injected::writes = 0;
    sys::calls().write = Injected::writeFailsHalfway;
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
