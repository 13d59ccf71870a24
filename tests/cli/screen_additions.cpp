// A log and a record added on the command line against the same additions made on the
// screens: both folders must end byte for byte alike. Linked to the screens as well as
// the command line.
#include <gtest/gtest.h>

#include "cli/CliRun.h"
#include "support/Harness.h"

namespace tanvel::test {
namespace {

// Slot 1 in use, slot 2 deleted, slot 3 a log whose name begins with a blank; record 2
// of log 1 free but with bytes past its values that an addition must carry over.
void writeFolder(const TempFolder& folder) {
  folder.write("tanstrg.dat", presetsFile({"Oil change", "Tires", "", "", "", "", "", "", "", ""}));
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "03-07-1985"), slotBytes(2, "", ""),
                                             slotBytes(3, " Red car", "new log")}));
  std::string freeWithTail(128, '\0');
  freeWithTail[100] = 'x';
  freeWithTail[127] = '\x7f';
  folder.write("TNVL1.DAT", recordBytes(1000, "01-15-85", "Tires", 200) + freeWithTail +
                                recordBytes(3000, "06-30-86", "Wax", 10));
}

TEST(ScreenAdditions, LogAddAndAddWriteWhatTheScreensWrite) {
  TempFolder screens;
  writeFolder(screens);
  {
    AppRun app;
    app.terminal.date = cliToday;
    // Add new log twice (slot 2, then past slot 3 to slot 4), then a record in log 1.
    app.start("AGreen truck\ryWhite van\rn");
    ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  }
  {
    AppRun app;
    app.terminal.date = cliToday;
    app.view(1, "AOil change\r12500\r11-30-26\r24.95\r");
    ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  }
  const std::string directory = screens.read("TANLIST.DAT"), records = screens.read("TNVL1.DAT");
  ASSERT_NE(records.substr(128, 128), std::string(128, '\0'));

  TempFolder cli;
  writeFolder(cli);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"log", "add", "Green truck"}, {"log", "add", "White van"},
        // Given in another case, and made the preset's own text.
        {"add", "--log", "1", "--date", "2026-11-30", "--mileage", "12500", "--service", "OIL CHANGE", "--cost", "24.95"}}) {
    const CliRun run = runCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  EXPECT_EQ(cli.read("TANLIST.DAT"), directory);
  EXPECT_EQ(cli.read("TNVL1.DAT"), records);
}

}  // namespace
}  // namespace tanvel::test
