// Add new log, Initialize logs, Delete log and the log selection.
#include <gtest/gtest.h>

#include <cerrno>

#include "directory/DirectoryScreens.h"
#include "support/Expect.h"
#include "support/Harness.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

// A log made by the add screen: its number, the name "Car n" and "new log" where a dated log has
// its date. Tests compare whole files byte for byte, so a change here shifts both the input and
// the expected output of most of them.
std::string usedSlot(int n) { return slotBytes(n, "Car " + std::to_string(n), "new log"); }
// An erased slot keeps its number and has blank name and date. That differs from zeros(68), a slot
// that was never written; the tests use both because the program counts both as free.
std::string blankSlot(int n) { return slotBytes(n, "", ""); }
// Slot n lands at index n - 1, which is why tests change slot 3 through slots[2].
std::vector<std::string> usedSlots(int count) {
  std::vector<std::string> slots;
  for (int n = 1; n <= count; ++n) slots.push_back(usedSlot(n));
  return slots;
}

// Tests drive the program in two ways: app.start() plays keys through the whole program from the
// main screen, while stepOpen() runs a single screen and returns the one that follows. A test
// needing a second run builds another AppRun over the same folder and types passNotice itself.
class LogMaintenanceTest : public ::testing::Test {
 protected:
  TempFolder folder;
  AppRun app;

  // Every folder listing expected below includes tanstrg.dat because of this write. Tests that
  // make a TempFolder of their own have to write it again.
  void SetUp() override { folder.write("tanstrg.dat", emptyPresetsFile()); }
  // One screen step with the directory open, as the main screen leaves it.
  Screen stepOpen(Screen screen) {
    app.session.directory.open();
    return app.step(screen);
  }
  std::string directory() const { return folder.read("TANLIST.DAT"); }
  // Slot n is drawn on row n + 5, so slots 1 to 15 take rows 6 to 20. The 75 characters start at
  // column 3, inside the frame.
  std::string listed(int n) const { return app.text(n + 5, 3, 75); }
};

// ---- Add new log

TEST_F(LogMaintenanceTest, FirstLogGoesIntoSlotOneOfAnEmptyDirectory) {
  // 'A' picks the add function and the rest is the name. The keys run out at the "another log"
  // question, so the add screen is still up for the row checks.
  app.start("AVan\r");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  // The bytes are code page 437 double-line box characters: a corner, 78 bars and a corner fill
  // the 80 columns.
  EXPECT_EQ(app.row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(app.row(2), "\xBA" + blanks(20) + "ADD NEW LOG FUNCTION - Adding Log # 1 " + blanks(20) + "\xBA");
  EXPECT_EQ(app.row(3), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(app.row(5), blanks(19) + "Enter the Log Name (max. 55 characters) ..." + blanks(18));
  EXPECT_EQ(app.row(7), blanks(14) + "Van" + blanks(63));
  // The two arrows stand in columns 15 and 69, the first and last of the 55 columns a name may
  // fill (14 + 1 + 53 + 1 + 11 = 80).
  EXPECT_EQ(app.row(8), blanks(14) + "\x18" + blanks(53) + "\x18" + blanks(11));
  EXPECT_EQ(app.row(12), blanks(9) + "Do you wish to make another log (press Y or N)" + blanks(25));
  EXPECT_EQ(directory(), directoryFile({slotBytes(1, "Van", "new log  ")}));
}

TEST_F(LogMaintenanceTest, AddEndsWithTheDirectoryOpenAndTheReopenFlagSet) {
  // After the name, x, q and F2 are no answer to the question and are swallowed; 'n' ends the
  // screen. The empty key queue checked at the end proves that all of them were read.
  app.terminal.type("Van\rxq").press(keys::f(2)).type("n");
  EXPECT_EQ(stepOpen(Screen::addLogs), Screen::mainScreen);
  // A set flag goes with a directory left open. The erase screen is the opposite case: it closes
  // the directory and leaves the flag at 0.
  EXPECT_EQ(app.session.state.reopenFlag, 1);
  EXPECT_TRUE(app.session.directory.isOpen());
  EXPECT_TRUE(app.terminal.keys.empty());
}

TEST_F(LogMaintenanceTest, MakeAnotherRebuildsTheScreenForTheNextFreeSlot) {
  app.start("AFirst van\rxYSecond\r");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(app.text(2, 22, 38), "ADD NEW LOG FUNCTION - Adding Log # 2 ");
  // The padding to 80 columns matters: leftovers of "First van" behind the shorter name would fail
  // here.
  EXPECT_EQ(app.row(7), blanks(14) + "Second" + blanks(60));

  // A fresh run has only the file to go by, so "Third" going to slot 3 shows that the next slot is
  // found from the stored data. The lower-case 'y' must work as 'Y' does.
  AppRun again;
  again.terminal.type(passNotice).type("AThird\ryFourth\rN");
  again.run();
  ASSERT_TRUE(again.scriptEnded) << again.snapshot();
  EXPECT_EQ(directory(), directoryFile({slotBytes(1, "First van", "new log"), slotBytes(2, "Second", "new log"),
                                        slotBytes(3, "Third", "new log"), slotBytes(4, "Fourth", "new log")}));
  // Slot 4 is on row 9. The 75 columns are 9 for the number and its gap, 55 for the name (6 + 49),
  // one space and 10 for the date field.
  EXPECT_EQ(again.text(9, 3, 75), " 4       Fourth" + blanks(49) + " new log   ");
}

TEST_F(LogMaintenanceTest, NamesAreStoredAsTypedAndCutTo55) {
  std::string longName(50, 'L');
  longName += "123456789";  // 59 characters: the line runs past the right arrow
  // Four names in one go: the long one, an empty one (Enter straight after 'Y'), one with leading
  // spaces, and one with a comma and quotes, which must neither split nor trim the text.
  app.start("A" + longName + "\rY\rY  Lead\rY a, \"b\"\rN");
  // The first name keeps its 50 L's and "12345"; "6789" is dropped.
  EXPECT_EQ(directory(), directoryFile({slotBytes(1, longName.substr(0, 55), "new log"), slotBytes(2, "", "new log"),
                                        slotBytes(3, "  Lead", "new log"), slotBytes(4, " a, \"b\"", "new log")}));
}

TEST_F(LogMaintenanceTest, EmptyAndBlankLeadingNamesStillHoldTheirSlots) {
  // Such logs are listed and can be selected, so a later add must not write over them
  // and hand the new vehicle their records.
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "", "new log"), slotBytes(2, " Lead", "03-07-1985"),
                                             slotBytes(3, std::string(1, '\0') + "x", "new log")}));
  folder.write("TNVL1.DAT", recordBytes(1000, "01-01-1985", "Oil", 20));
  app.start("ANew\rN");
  EXPECT_EQ(directory(), directoryFile({slotBytes(1, "", "new log"), slotBytes(2, " Lead", "03-07-1985"),
                                        slotBytes(3, std::string(1, '\0') + "x", "new log"),
                                        slotBytes(4, "New", "new log")}));
}

TEST_F(LogMaintenanceTest, FreeSlotsAreReusedBeforeAnySlotPastThem) {
  // Slots 2 and 4 are the two kinds of free slot, erased and never written. The adds must fill 2,
  // then 4, and only then go past the end to 6.
  std::vector<std::string> slots = {usedSlot(1), blankSlot(2), usedSlot(3), zeros(68), usedSlot(5)};
  folder.write("TANLIST.DAT", directoryFile(slots));
  app.start("ATwo\rYFour\rYSix\r");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(app.text(2, 22, 38), "ADD NEW LOG FUNCTION - Adding Log # 6 ");
  slots[1] = slotBytes(2, "Two", "new log");
  // The never-written slot had no number, so the add has to store the 4 along with the name.
  slots[3] = slotBytes(4, "Four", "new log");
  slots.push_back(slotBytes(6, "Six", "new log"));
  EXPECT_EQ(directory(), directoryFile(slots));
  // A new command searches from slot 1 again: the next free one is 7.
  AppRun again;
  again.terminal.type(passNotice).type("AAgain\r");
  again.run();
  EXPECT_EQ(again.text(2, 22, 38), "ADD NEW LOG FUNCTION - Adding Log # 7 ");
}

TEST_F(LogMaintenanceTest, SlotsPastTheListedFifteenAreUsedWhenTheListIsFull) {
  std::vector<std::string> slots = usedSlots(15);
  folder.write("TANLIST.DAT", directoryFile(slots));
  app.start("ASixteen\rYSeventeen\rN");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  slots.push_back(slotBytes(16, "Sixteen", "new log"));
  slots.push_back(slotBytes(17, "Seventeen", "new log"));
  EXPECT_EQ(directory(), directoryFile(slots));
  // Slots are 68 bytes, so slot 16 starts at byte 1020, and its number is right-aligned in the
  // first three.
  EXPECT_EQ(directory().substr(15 * 68, 3), " 16");
  EXPECT_EQ(listed(15).substr(0, 3), " 15");
  // Row 21 must still hold the frame's lower left corner; a sixteenth list line would have
  // overwritten it.
  EXPECT_EQ(app.text(21, 1, 1), "\xC8");
}

TEST_F(LogMaintenanceTest, TitleNamesSlots16And100) {
  // These are counts of used slots, so the new log gets 16, the first number past the list, and
  // 100, the first with three digits.
  for (int used : {15, 99}) {
    SCOPED_TRACE(used);
    TempFolder own;
    own.write("tanstrg.dat", emptyPresetsFile());
    std::vector<std::string> slots = usedSlots(used);
    own.write("TANLIST.DAT", directoryFile(slots));
    AppRun run;
    run.terminal.type(passNotice).type("AHigh\r");
    run.run();
    int n = used + 1;
    std::string number = plainNumber(static_cast<float>(n)) + " ";
    // The fixed text up to '#' is 35 characters long; the rest of the width follows the number.
    EXPECT_EQ(run.text(2, 22, 35 + static_cast<int>(number.size())), "ADD NEW LOG FUNCTION - Adding Log #" + number);
    slots.push_back(slotBytes(n, "High", "new log"));
    EXPECT_EQ(own.read("TANLIST.DAT"), directoryFile(slots));
  }
  EXPECT_EQ(slotBytes(100, "", "").substr(0, 3), "100");  // the field holds the three digits
}

TEST_F(LogMaintenanceTest, NoSlotPast999IsWritten) {
  // Slot 1000 could not keep a number of its own in the three-character field.
  std::string full = directoryFile(usedSlots(999));
  folder.write("TANLIST.DAT", full);
  app.start("AOne too many\r");
  EXPECT_EQ(app.status, exitErrorScreen);
  EXPECT_EQ(app.text(3, 1, 14), "Too many files");
  // The failed add must leave all 999 slots as they were, with nothing appended.
  EXPECT_EQ(directory(), full);
}

// ---- Initialize logs

TEST_F(LogMaintenanceTest, WarningLayout) {
  app.start("I");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  for (int r : {1, 2, 3, 11, 13, 15, 16, 21, 22, 23, 24, 25}) EXPECT_EQ(app.row(r), blanks(80)) << r;
  EXPECT_EQ(app.row(10), blanks(31) + ">>>  WARNING  <<<" + blanks(32));
  EXPECT_EQ(app.attr(10, 31), 7);
  // The 17 characters of the warning fill columns 32 to 48. Attribute 135 is 7 plus 128, the blink
  // bit of PC text mode; columns 31 and 49 show that the blinking stops at the text.
  EXPECT_EQ(app.attr(10, 32), 135);
  EXPECT_EQ(app.attr(10, 48), 135);
  EXPECT_EQ(app.attr(10, 49), 7);
  EXPECT_EQ(app.row(12), blanks(14) + "If you continue, all current records will be erased !!!" + blanks(11));
  EXPECT_EQ(app.attr(12, 15), 7);
  EXPECT_EQ(app.row(14), blanks(16) + "Press 'C ' to continue - 'R ' to return to menu" + blanks(17));
}

TEST_F(LogMaintenanceTest, ReturnChangesNothing) {
  std::string before = directoryFile(usedSlots(3));
  folder.write("TANLIST.DAT", before);
  folder.write("TNVL1.DAT", recordBytes(1000, "01-01-1985", "Oil", 20));
  // Both runs can share one folder because the first must not have changed it.
  for (const char* key : {"R", "r"}) {
    SCOPED_TRACE(key);
    AppRun run;
    run.session.directory.open();
    run.terminal.type(key);
    EXPECT_EQ(run.step(Screen::initializeLogs), Screen::mainScreen);
    EXPECT_EQ(run.session.state.reopenFlag, 1);
    EXPECT_TRUE(run.session.directory.isOpen());
  }
  app.start("IR");
  EXPECT_EQ(listed(2).substr(0, 14), " 2       Car 2");
  EXPECT_EQ(directory(), before);
  // names() gives byte order, so capitals come before "tanstrg.dat".
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"TANLIST.DAT", "TNVL1.DAT", "tanstrg.dat"}));
}

TEST_F(LogMaintenanceTest, OtherKeysBeepAndRemindEveryTime) {
  // Four wrong keys, x, q, Up and Enter, each cost one beep and one pause.
  app.terminal.type(passNotice).type("Ixq").press(keys::up).press(keys::enter);
  app.run();
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(app.terminal.sounds, std::vector<Sound>(4, Sound::beep));
  // This has to be an ASSERT, since the loop below indexes the recorded pauses.
  ASSERT_EQ(app.terminal.pauseScreens.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(app.terminal.pauses[i], Console::longPauseMs);
    std::string row16 = app.terminal.pauseScreens[i].rowText(16);
    EXPECT_EQ(row16, blanks(29) + "PRESS 'C ' OR 'R ' PLEASE" + blanks(26));
  }
  EXPECT_EQ(app.row(16), blanks(80));  // blanked after the pause, waiting again
  EXPECT_EQ(app.text(10, 32, 17), ">>>  WARNING  <<<");
  EXPECT_EQ(directory(), "");
}

TEST_F(LogMaintenanceTest, EraseBlanksTheListedSlotsAndDeletesTheirRecordFiles) {
  // Two slots more than the list shows: 16 and 17 must survive with their record files. Slot 5 is
  // zeroed to show that erasing gives even a never-written slot its number.
  std::vector<std::string> slots = usedSlots(17);
  slots[4] = zeros(68);
  folder.write("TANLIST.DAT", directoryFile(slots));
  // The names probe the limits of the match. Either case goes, and so does TNVLX.DAT, where one
  // character stands in the number's place. TNVL.DAT, with none, the numbers above 15 and the
  // longer ".bak" name stay.
  for (const char* name : {"TNVL1.DAT", "tnvl3.dat", "TNVL9.DAT", "TNVLX.DAT", "TNVL10.DAT", "tnvl12.dat",
                           "TNVL15.DAT", "TNVL16.DAT", "TNVL17.DAT", "TNVL150.DAT", "TNVL.DAT", "TNVL1.DAT.bak"}) {
    // Each file carries its own name as a record, so a survivor can be recognised by its content.
    folder.write(name, recordBytes(1000, "01-01-1985", name, 20));
  }
  app.start("Ic");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  for (std::size_t i = 0; i < 15; ++i) slots[i] = blankSlot(static_cast<int>(i) + 1);
  EXPECT_EQ(directory(), directoryFile(slots));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"TANLIST.DAT", "TNVL.DAT", "TNVL1.DAT.bak", "TNVL150.DAT",
                                                      "TNVL16.DAT", "TNVL17.DAT", "tanstrg.dat"}));
  EXPECT_EQ(folder.read("TNVL16.DAT"), recordBytes(1000, "01-01-1985", "TNVL16.DAT", 20));
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(listed(n), slotBytes(n, "", "").substr(0, 3) + blanks(72)) << n;
}

TEST_F(LogMaintenanceTest, EraseClosesTheFilesAndLetsTheMainScreenReopen) {
  folder.write("TANLIST.DAT", directoryFile(usedSlots(2)));
  // Set beforehand so that the 0 checked below must come from the erase screen itself.
  app.session.state.reopenFlag = 1;
  EXPECT_EQ(stepOpen(Screen::eraseDirectory), Screen::mainScreen);
  EXPECT_EQ(app.session.state.reopenFlag, 0);
  EXPECT_FALSE(app.session.directory.isOpen());
  EXPECT_TRUE(app.terminal.sounds.empty());
  EXPECT_TRUE(app.terminal.pauses.empty());
}

TEST_F(LogMaintenanceTest, EraseWithoutRecordFilesShowsNoMessage) {
  app.start("IC");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  std::vector<std::string> slots;
  // The folder starts without a directory file, and erasing still leaves 15 numbered blank slots.
  for (int n = 1; n <= 15; ++n) slots.push_back(blankSlot(n));
  EXPECT_EQ(directory(), directoryFile(slots));
  EXPECT_EQ(app.text(22, 5, 19), "Press letter from l");
  EXPECT_EQ(listed(9), " 9 " + blanks(72));
  EXPECT_EQ(listed(15), " 15" + blanks(72));
  EXPECT_TRUE(app.terminal.sounds.empty());
}

// ---- Delete log

TEST_F(LogMaintenanceTest, DeletePromptAndConfirmationLayout) {
  folder.write("TANLIST.DAT", directoryFile(usedSlots(3)));
  app.start("D");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(app.row(22), "Enter the Log NUMBER to delete --> " + blanks(45));
  EXPECT_EQ(app.row(23), blanks(80));
  EXPECT_EQ(app.row(24), blanks(80));
  // The prompt is 35 characters long, so typing starts in column 36.
  EXPECT_EQ(app.screen().cursorColumn(), 36);
  EXPECT_EQ(listed(3).substr(0, 14), " 3       Car 3");  // drawn over the main screen

  AppRun confirm;
  // A fraction is accepted and echoed as typed here; only the deletion turns 2.5 into slot 3.
  confirm.terminal.type(passNotice).type("D2.5\r");
  confirm.run();
  EXPECT_EQ(confirm.row(22), "Enter the Log NUMBER to delete --> 2.5" + blanks(42));
  EXPECT_EQ(confirm.row(23), "All data associated with log # 2.5  will be erased ... (Y or N)" + blanks(17));
  EXPECT_EQ(confirm.screen().cursorRow(), 24);
  EXPECT_EQ(confirm.screen().cursorColumn(), 1);
}

TEST_F(LogMaintenanceTest, DeleteAnsweredWithAnythingButYChangesNothing) {
  std::string before = directoryFile(usedSlots(3));
  folder.write("TANLIST.DAT", before);
  folder.write("TNVL3.DAT", recordBytes(1000, "01-01-1985", "Oil", 20));
  for (const std::string& key : {std::string("N"), std::string("n"), std::string("x"), keys::f(1), keys::enter}) {
    SCOPED_TRACE(key);
    AppRun run;
    run.session.directory.open();
    run.terminal.type("3\r").press(key);
    EXPECT_EQ(run.step(Screen::deleteLog), Screen::mainScreen);
    EXPECT_EQ(run.session.state.reopenFlag, 1);
    EXPECT_TRUE(run.session.directory.isOpen());
    // The deletion pauses after its first message, so no pause means it never began.
    EXPECT_TRUE(run.terminal.pauses.empty());
    EXPECT_EQ(directory(), before);
    EXPECT_TRUE(folder.exists("TNVL3.DAT"));
  }
}

TEST_F(LogMaintenanceTest, DeleteBlanksTheSlotAndDeletesItsRecordFile) {
  std::vector<std::string> slots = usedSlots(4);
  folder.write("TANLIST.DAT", directoryFile(slots));
  folder.write("tnvl3.dat", recordBytes(1000, "01-01-1985", "Oil", 20));
  // Number 30 begins with 3; the file must stay, as the whole number has to match.
  folder.write("TNVL30.DAT", recordBytes(1000, "01-01-1985", "Oil", 20));
  app.terminal.type("3\ry");
  EXPECT_EQ(stepOpen(Screen::deleteLog), Screen::mainScreen);
  EXPECT_EQ(app.session.state.reopenFlag, 1);
  EXPECT_TRUE(app.session.directory.isOpen());
  slots[2] = blankSlot(3);
  EXPECT_EQ(directory(), directoryFile(slots));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"TANLIST.DAT", "TNVL30.DAT", "tanstrg.dat"}));

  // The short pause shows the first message alone; the second is left for the deletion.
  ASSERT_EQ(app.terminal.pauses, std::vector<int>{Console::shortPauseMs});
  const ScreenBuffer& paused = app.terminal.pauseScreens[0];
  EXPECT_EQ(paused.rowText(22), "    Deleting log entry ..." + blanks(54));
  EXPECT_EQ(paused.rowText(23), blanks(80));
  EXPECT_EQ(paused.rowText(24), blanks(80));
  // Readable only because stepOpen() stops after this one screen, before the main screen is drawn
  // again.
  EXPECT_EQ(app.row(23), "    Erasing log data file ..." + blanks(51));
}

// The records go before the slot that names them, so that a program ended in the pause
// (SIGKILL, a power cut) leaves a listed log without records, never records under a
// blank slot for the next log added there. Every case of the file's name goes.
TEST_F(LogMaintenanceTest, DeleteRemovesEveryRecordFileOfTheLogBeforeThePause) {
  std::vector<std::string> slots = usedSlots(3);
  folder.write("TANLIST.DAT", directoryFile(slots));
  // On a case-sensitive file system the first three are separate files, and all must go.
  // TNVL33.DAT belongs to another log.
  for (const char* name : {"TNVL3.DAT", "tnvl3.dat", "Tnvl3.Dat", "TNVL33.DAT"}) {
    folder.write(name, recordBytes(1000, "01-01-1985", "Oil", 20));
  }
  std::vector<std::string> atThePause;
  // The hook runs inside the pause and notes which files are left at that moment.
  app.terminal.duringPause = [&] { atThePause = folder.names(); };
  app.terminal.type("3\ry");
  EXPECT_EQ(stepOpen(Screen::deleteLog), Screen::mainScreen);
  EXPECT_EQ(atThePause, (std::vector<std::string>{"TANLIST.DAT", "TNVL33.DAT", "tanstrg.dat"}));
  slots[2] = blankSlot(3);
  EXPECT_EQ(directory(), directoryFile(slots));
  // The same list as during the pause: no file is removed afterwards.
  EXPECT_EQ(folder.names(), atThePause);
}

TEST_F(LogMaintenanceTest, DeleteOfSlotsWithoutALog) {
  // A blank slot keeps its number, a never-written one its zero bytes, and a slot past
  // the end extends the file; none has a record file, and none gives a message.
  std::vector<std::string> slots = {usedSlot(1), blankSlot(2), usedSlot(3), zeros(68)};
  folder.write("TANLIST.DAT", directoryFile(slots));
  // Four deletions in one run: an erased slot, a zeroed one, slot 3 reached through 2.5, and slot
  // 7 in a file of four.
  app.start("D2\rYD4\rYD2.5\rYD7\rY");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  slots[2] = blankSlot(3);
  slots[3] = zeros(3) + blanks(65);
  // Slots 5 and 6 are the gap made by writing slot 7 and read as zeros. Slot 7 itself keeps a zero
  // number, with 65 blanks for name and date (55 + 10).
  slots.push_back(zeros(68));
  slots.push_back(zeros(68));
  slots.push_back(zeros(3) + blanks(65));
  EXPECT_EQ(directory(), directoryFile(slots));
  EXPECT_EQ(listed(4), blanks(75));
  EXPECT_EQ(listed(2), " 2 " + blanks(72));
  EXPECT_EQ(app.text(22, 5, 19), "Press letter from l");
  EXPECT_TRUE(app.terminal.sounds.empty());
}

TEST_F(LogMaintenanceTest, NumbersThatCannotAddressASlotFailAfterTheFirstMessage) {
  struct Case {
    const char* typed;
    int code;
  } cases[] = {{"0.4", 63}, {"", 63}, {"-1", 5}, {"-0.5", 5}, {"40000", 6}};
  std::string before = directoryFile(usedSlots(2));
  folder.write("TANLIST.DAT", before);
  folder.write("TNVL1.DAT", recordBytes(1000, "01-01-1985", "Oil", 20));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    AppRun run;
    run.session.directory.open();
    run.terminal.type(c.typed).type("\rY");
    EXPECT_FAILURE(c.code, run.step(Screen::deleteLog));
    EXPECT_EQ(run.text(22, 5, 22), "Deleting log entry ...");
    // The second message never appears, so the failure comes before any record file or slot is
    // touched.
    EXPECT_EQ(run.row(23), blanks(80));
    EXPECT_EQ(directory(), before);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"TANLIST.DAT", "TNVL1.DAT", "tanstrg.dat"}));
  }
  // Through the whole program the same failure, code 5 above, ends in the error screen with its
  // text.
  app.start("D-1\rY");
  EXPECT_EQ(app.status, exitErrorScreen);
  EXPECT_EQ(app.text(3, 1, 21), "Illegal function call");
}

TEST_F(LogMaintenanceTest, AFileThatCannotBeDeletedEndsInTheErrorScreen) {
  // Both ways of removing record files are tried: Initialize confirmed with 'C', and Delete of log
  // 3 confirmed with 'Y'.
  for (const char* keys : {"IC", "D3\rY"}) {
    SCOPED_TRACE(keys);
    TempFolder own;
    own.write("tanstrg.dat", emptyPresetsFile());
    own.write("TNVL3.DAT", recordBytes(1000, "01-01-1985", "Oil", 20));
    // Declared between the folder and the run, so it outlives the run and is destroyed before the
    // folder.
    SysOverride sys;
    sys.failFrom(SysCall::unlink, EROFS);  // as a write-protected disk
    AppRun run;
    run.terminal.type(passNotice).type(keys);
    EXPECT_EQ(run.run(), exitErrorScreen);
    EXPECT_EQ(run.text(3, 1, 18), "Disk Write Protect");
    EXPECT_TRUE(own.exists("TNVL3.DAT"));
  }
}

}  // namespace
}  // namespace tanvel::test
