// The main screen and the log-number prompt.
#include <gtest/gtest.h>

#include "support/Expect.h"
#include "directory/DirectoryScreens.h"
#include "support/Harness.h"

namespace tanvel::test {
namespace {

std::string bars(int n) { return std::string(static_cast<std::size_t>(n), '\x16'); }

class MainScreenTest : public ::testing::Test {
 protected:
  TempFolder folder;
  AppRun app;

  void SetUp() override { folder.write("tanstrg.dat", emptyPresetsFile()); }
  std::string slotRow(int n) { return app.text(n + 5, 3, 75); }
};

TEST_F(MainScreenTest, NoticeFillsRows6To15AndWaitsForAKey) {
  app.run();
  EXPECT_TRUE(app.scriptEnded);
  EXPECT_EQ(app.text(6, 1, 15), "        TANVEL ");
  EXPECT_EQ(app.text(7, 1, 4), "   l");
  EXPECT_EQ(app.row(10), std::string(80, ' '));
  EXPECT_EQ(app.text(11, 1, 14), "       TANVEL ");
  EXPECT_EQ(app.text(12, 1, 4), "   b");
  EXPECT_EQ(app.row(14), std::string(80, ' '));
  EXPECT_EQ(app.row(15), std::string(31, ' ') + "press any key ..." + std::string(32, ' '));
  for (int r : {1, 5, 16, 25}) EXPECT_EQ(app.row(r), std::string(80, ' ')) << r;
  EXPECT_FALSE(folder.exists("TANLIST.DAT"));  // nothing is opened before the key
}

TEST_F(MainScreenTest, DrawsTheFrameHeadsAndCommandLines) {
  app.start("");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(app.row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(app.row(2).substr(0, 24), "\xBA" + std::string(23, ' '));
  EXPECT_EQ(app.text(2, 25, 35), " TANVEL - vehicle maintenance logs ");
  EXPECT_EQ(app.attr(2, 25), 112);
  EXPECT_EQ(app.attr(2, 59), 112);
  EXPECT_EQ(app.attr(2, 60), 7);
  EXPECT_EQ(app.row(3), "\xCC" + std::string(78, '\xCD') + "\xB9");
  EXPECT_EQ(app.row(4), "\xBA" "log #" + std::string(20, ' ') + "LOG NAME" + std::string(33, ' ') +
                            "LAST ENTRY  \xBA");
  EXPECT_EQ(app.row(5), "\xBA" + bars(5) + "   " + bars(55) + "   " + bars(10) + "  \xBA");
  EXPECT_EQ(app.row(21), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(app.row(22), "    Press letter from list below for desired function ..." + std::string(23, ' '));
  EXPECT_EQ(app.row(23), "      M = Main progrgam" + std::string(5, ' ') + "   A = Add new log" +
                             std::string(10, ' ') + "I = Initialize logs" + std::string(5, ' '));
  EXPECT_EQ(app.row(24), std::string(12, ' ') + "Q= quit program     D = Delete log" + std::string(34, ' '));
  EXPECT_EQ(app.row(25), std::string(80, ' '));
}

TEST_F(MainScreenTest, AMissingDirectoryIsCreatedEmptyAndListsFifteenEmptyRows) {
  app.start("");
  EXPECT_TRUE(folder.exists("TANLIST.DAT"));
  EXPECT_EQ(folder.read("TANLIST.DAT"), "");
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(slotRow(n), std::string(75, ' ')) << n;
}

TEST_F(MainScreenTest, ListsSlotsByteForByte) {
  std::vector<std::string> slots;
  for (int n = 1; n <= 16; ++n) slots.push_back(slotBytes(n, n == 2 ? "" : "Car " + std::to_string(n), "03-07-1985"));
  slots[0] = slotBytes(1, "Blue van", "new log");
  slots[3] = slotBytes(4, "", "");  // blank
  slots[4] = std::string(68, '\0');  // never written
  folder.write("TANLIST.DAT", directoryFile(slots));
  app.start("");
  EXPECT_EQ(slotRow(1), " 1       Blue van" + std::string(47, ' ') + " new log   ");
  EXPECT_EQ(slotRow(12), " 12      Car 12" + std::string(49, ' ') + " 03-07-1985");
  EXPECT_EQ(slotRow(4), " 4 " + std::string(72, ' '));
  EXPECT_EQ(slotRow(5), std::string(75, ' '));
  EXPECT_EQ(app.text(21, 1, 1), "\xC8");  // slot 16 is not listed
}

TEST_F(MainScreenTest, ADamagedDirectoryIsReadByTheRules) {
  std::string bytes(200, '\0');  // not a multiple of 128; slot 3 lies partly past the end
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37 + 11);
  folder.write("TANLIST.DAT", bytes);
  app.start("");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(app.screen().cell(8, 3).ch, static_cast<std::uint8_t>(bytes[136]));
  EXPECT_EQ(slotRow(4), std::string(75, ' '));
}

TEST_F(MainScreenTest, FilesAreFoundWithoutRegardToCase) {
  folder.write("tanlist.dat", directoryFile({slotBytes(1, "Lower case", "new log")}));
  std::remove("tanstrg.dat");
  folder.write("TANSTRG.DAT", emptyPresetsFile());
  app.start("");
  EXPECT_EQ(slotRow(1).substr(0, 18), " 1       Lower cas");
  EXPECT_FALSE(folder.exists("TANLIST.DAT"));
}

TEST_F(MainScreenTest, OtherKeysAreIgnored) {
  app.terminal.type(passNotice).type("xz1").press(keys::f(1)).press(keys::up).type("q");
  EXPECT_EQ(app.run(), exitQuit);
}

TEST_F(MainScreenTest, QuitClearsTheScreenAndClosesTheFiles) {
  app.start("Q");
  EXPECT_EQ(app.status, exitQuit);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(app.row(r), std::string(80, ' ')) << r;
  EXPECT_EQ(app.screen().cursorRow(), 2);
  EXPECT_EQ(app.screen().cursorColumn(), 1);
  EXPECT_FALSE(app.session.directory.isOpen());
  AppRun again;
  again.terminal.type(passNotice).type("q");
  EXPECT_EQ(again.run(), exitQuit);
}

TEST_F(MainScreenTest, CtrlCInAnEntryAbandonsTheProgram) {
  app.terminal.type(passNotice).type("M12").press(keys::ctrlBreak);
  EXPECT_EQ(app.run(), exitBreak);
  // A line end after the entry's row 22, the report on row 23, a line end to row 24 and
  // a further one there, which scrolls rows 1 to 24 up by one.
  EXPECT_EQ(app.text(22, 1, 26), "*Break* in promptLogNumber") << app.snapshot();
  EXPECT_EQ(app.text(21, 5, 55), "Enter the log number you wish to review or alter --> 12");
  EXPECT_EQ(app.screen().cursorRow(), 24);
  EXPECT_EQ(app.screen().cursorShape(), CursorShape::hidden);
  EXPECT_FALSE(app.session.directory.isOpen());
  EXPECT_EQ(folder.read("TANLIST.DAT"), "");
}

// ---- the log-number prompt

class LogSelectionTest : public MainScreenTest {
 protected:
  void SetUp() override {
    MainScreenTest::SetUp();
    std::vector<std::string> slots;
    for (int n = 1; n <= 16; ++n) slots.push_back(slotBytes(n, "Car " + std::to_string(n), "new log"));
    slots[1] = slotBytes(2, "", "");                    // blank
    slots[6] = slotBytes(7, "Old car", "03-07-1985");  // a dated log
    folder.write("TANLIST.DAT", directoryFile(slots));
  }
};

TEST_F(LogSelectionTest, PromptClearsTheCommandLines) {
  app.start("M");
  EXPECT_EQ(app.row(22), "    Enter the log number you wish to review or alter --> " + std::string(23, ' '));
  EXPECT_EQ(app.row(23), std::string(80, ' '));
  EXPECT_EQ(app.row(24), std::string(80, ' '));
  EXPECT_EQ(app.screen().cursorColumn(), 58);
}

TEST_F(LogSelectionTest, ALogThatExistsIsSelected) {
  struct Case {
    float typed;
    int slot;
  } cases[] = {{3, 3}, {2.5f, 3}, {7, 7}, {16, 16}};
  app.session.directory.open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    app.session.state.selectedLogNumber = c.typed;
    EXPECT_EQ(app.step(Screen::enterSelectedLog), Screen::logView);
    EXPECT_EQ(app.session.currentEntry.number(), slotBytes(c.slot, "", "").substr(0, 3));
  }
  app.terminal.type("2.5\r");
  EXPECT_EQ(app.step(Screen::promptLogNumber), Screen::enterSelectedLog);
  EXPECT_EQ(app.session.state.selectedLogNumber, 2.5f);
}

TEST_F(LogSelectionTest, NoLogShowsTheMessageThenThePromptAgain) {
  app.start("M2\r");
  ASSERT_TRUE(app.scriptEnded);
  // The message was shown, the long pause waited, and the message was blanked again.
  ASSERT_EQ(app.terminal.pauses.size(), 1u);
  EXPECT_EQ(app.terminal.pauses[0], Console::longPauseMs);
  EXPECT_EQ(app.text(23, 10, 60), std::string(60, ' '));
  EXPECT_EQ(app.text(22, 5, 55), "Enter the log number you wish to review or alter --> 2 ");
  EXPECT_EQ(app.screen().cursorRow(), 22);
  EXPECT_EQ(app.screen().cursorColumn(), 58);
}

TEST_F(LogSelectionTest, NoLogMessageLayout) {
  app.start("M9999\r");
  ASSERT_EQ(app.terminal.pauseScreens.size(), 1u);
  const ScreenBuffer& shown = app.terminal.pauseScreens[0];
  EXPECT_EQ(shown.rowText(23).substr(9, 45), "--> NO LOG FOR THAT LOG NUMBER ! Try again...");
  EXPECT_EQ(shown.cell(23, 10).attr, 135);
  EXPECT_EQ(shown.cell(23, 12).attr, 135);
  EXPECT_EQ(shown.cell(23, 13).attr, 7);
  EXPECT_EQ(shown.cursorRow(), 24);
}

struct ErrorCase {
  const char* typed;
  int code;
};

TEST_F(LogSelectionTest, NumbersThatCannotAddressASlotEndInTheErrorScreen) {
  for (ErrorCase c : {ErrorCase{"0.4", 63}, ErrorCase{"", 63}, ErrorCase{"-1", 5}, ErrorCase{"40000", 6}}) {
    SCOPED_TRACE(c.typed);
    AppRun run;
    run.terminal.type(passNotice).type("M").type(c.typed).type("\r");
    EXPECT_EQ(run.run(), exitErrorScreen);
    std::string code = plainNumber(static_cast<float>(c.code)) + " ";
    EXPECT_EQ(run.row(1), "The following error ( #" + code + " ) has occured. Please notify system manager..." +
                              std::string(80 - 70 - code.size(), ' '));
    EXPECT_EQ(run.text(3, 1, std::string(failureMessage(c.code)).size()), failureMessage(c.code));
    EXPECT_EQ(run.row(2), std::string(80, ' '));
    EXPECT_FALSE(run.session.directory.isOpen());
  }
}

TEST_F(LogSelectionTest, ErrorScreenRowsForCode53And5) {
  // Two blanks stand between the number and the closing parenthesis.
  std::string row53 = "The following error ( # 53  ) has occured. Please notify system manager...";
  EXPECT_EQ(row53.size(), 74u);
  AppRun run;
  run.terminal.type(passNotice).type("M-3\r");
  run.run();
  EXPECT_EQ(run.text(1, 1, 73), "The following error ( # 5  ) has occured. Please notify system manager...");
  EXPECT_EQ(run.text(3, 1, 24), "Illegal function call in");
  EXPECT_EQ(run.screen().cursorRow(), 5);
}

// ---- start-up failures before the error screen is armed

TEST_F(MainScreenTest, MissingPresetsFileReportsUnderTheNotice) {
  std::remove("tanstrg.dat");
  app.start("");
  EXPECT_EQ(app.status, exitFatal);
  EXPECT_EQ(app.text(17, 1, 15), "File not found ");
  EXPECT_EQ(app.text(15, 32, 17), "press any key ...");
  EXPECT_FALSE(folder.exists("TANLIST.DAT"));
}

TEST_F(MainScreenTest, PresetsFileWithNineItemsReportsInputPastEnd) {
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += "\"x\"\r\n";
  folder.write("tanstrg.dat", nine);
  app.start("");
  EXPECT_EQ(app.status, exitFatal);
  EXPECT_EQ(app.text(17, 1, 15), "Input past end ");
}

TEST_F(MainScreenTest, StartUpBindsThePresetsAndSetsTheMenuNames) {
  folder.write("tanstrg.dat", presetsFile({"Oil change", "", "Tires", "", "", "", "", "", "", "Tune-up"}));
  app.start("");
  EXPECT_EQ(app.console.keyText(1), "Oil change");
  EXPECT_EQ(app.console.keyText(10), "Tune-up");
  EXPECT_EQ(app.session.presets.entry(3), "Tires");
  EXPECT_EQ(app.session.state.menuItems[0], "Return to main program");
  EXPECT_EQ(app.session.state.menuItems[6], "Change 'tested service ' function keys");
}

}  // namespace
}  // namespace tanvel::test
