// Record entry: additions and edits from the log view.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "support/Expect.h"
#include "support/Harness.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

// The keys of one addition from the log view.
std::string addition(std::string_view service, std::string_view mileage, std::string_view date,
                     std::string_view cost) {
  return "A" + std::string(service) + "\r" + std::string(mileage) + "\r" + std::string(date) + "\r" +
         std::string(cost) + "\r";
}

// Counts the writes that reach TANLIST.DAT, to see how often the stamp is written.
struct DirectoryWrites {
  static inline int count = 0;
  static inline ino_t inode = 0;
  static ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_ino == inode) ++count;
    return sys::realCalls().pwrite(fd, buf, n, offset);
  }
};

class RecordEntryTest : public ::testing::Test {
 protected:
  TempFolder folder;
  AppRun app;
  SysOverride sys;
  const std::string blueVan = slotBytes(1, "Blue van", "new log");
  const std::string redCar = slotBytes(2, "Red car", "03-07-1985");
  const std::string today = "01-02-2026";  // the date SetUp gives the terminal

  void SetUp() override {
    folder.write("tanstrg.dat", presetsFile({"Oil change", "Oil filter", "Air filter", "", "", "", "", "",
                                             "", "Transmission service"}));
    folder.write("TANLIST.DAT", directoryFile({blueVan, redCar}));
    app.terminal.date = {2026, 1, 2};
    struct stat st {};
    ::stat("TANLIST.DAT", &st);
    DirectoryWrites::inode = st.st_ino;
    DirectoryWrites::count = 0;
    sys.next().pwrite = DirectoryWrites::pwrite;
  }

  std::string directoryWith(const std::string& first, const std::string& second) {
    return directoryFile({first, second});
  }
  std::string record(const std::string& file, int n) {
    return folder.read(file).substr(static_cast<std::size_t>(n - 1) * 128, 128);
  }
};

// ---- additions

TEST_F(RecordEntryTest, AdditionsToANewLogWriteRecordsOneAfterAnother) {
  app.view(1, addition("Oil change", "12000", "03-07-85", "19.95") + addition("Tires", "12500.5", "04-01-85", "-5") +
              addition("\"Brakes, front\"", "1 3000", "05-02-85", "120"));
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(folder.read("TNVL1.DAT"), recordBytes(12000, "03-07-85", "Oil change", 19.95f) +
                                          recordBytes(12500.5f, "04-01-85", "Tires", -5) +
                                          recordBytes(13000, "05-02-85", "Brakes, front", 120));
  EXPECT_EQ(folder.read("TANLIST.DAT"), directoryWith(stamped(blueVan, today), redCar));
  EXPECT_EQ(DirectoryWrites::count, 3);
  EXPECT_EQ(app.session.state.freeRecordCursor, 3.0f);
  // The same page again, with the new records in place, and the entry rows cleared.
  EXPECT_EQ(app.text(6, 1, 35), "   1  03-07-85   12000  Oil change ");
  EXPECT_EQ(app.text(8, 74, 6), "120.00");
  EXPECT_EQ(app.text(9, 1, 4), "   4");
  EXPECT_EQ(app.row(21), blanks(80));
  EXPECT_EQ(app.text(22, 1, 37), "Press letter for desired function ...");
  EXPECT_EQ(app.row(25), blanks(80));
  EXPECT_FALSE(app.console.keyLineShown());
}

TEST_F(RecordEntryTest, TheEntryRowsAndTheKeyLineDuringAnAddition) {
  struct Case {
    const char* keys;
    int row;
    const char* text;
    int cursorRow, cursorColumn;
  } cases[] = {
      {"A", 21, "Enter service performed ...", 21, 28},
      {"AOil\r12000", 22, "Enter the milage ...12000", 22, 26},
      {"AOil\r12000\r", 22, "Enter the milage ...12000    Enter date [mm-dd-yy]...", 22, 54},
      {"AOil\r12000\r3-7\r", 23, "Enter cost ...? ", 23, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    AppRun run;
    run.terminal.type(passNotice).type("M1\r").type(c.keys);
    run.run();
    ASSERT_TRUE(run.scriptEnded);
    EXPECT_EQ(run.row(c.row).substr(0, std::string(c.text).size()), c.text) << run.snapshot();
    EXPECT_EQ(run.screen().cursorRow(), c.cursorRow);
    EXPECT_EQ(run.screen().cursorColumn(), c.cursorColumn);
    EXPECT_EQ(run.row(24).substr(0, 79), blanks(79));
    EXPECT_EQ(run.row(25), "1Oil ch 2Oil fi 3Air fi 4       5       6       7       8       9       0Transm ");
    EXPECT_EQ(run.attr(25, 2), 112);
    EXPECT_EQ(run.attr(25, 1), 7);
    EXPECT_EQ(run.text(6, 1, 4), "   1");  // the page stays as it was
  }
}

TEST_F(RecordEntryTest, FunctionKeysTypeTheirPresets) {
  app.terminal.type(passNotice).type("M1\rA").press(keys::f(1)).type("\r1\r").press(keys::f(2)).type("\r2\r");
  // At the view's key wait the preset's characters are keys: the "a" of "change" adds a
  // record, and "nge" goes on into its service entry.
  app.terminal.press(keys::f(1)).type("\r3\r3\r3\r");
  app.run();
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(folder.read("TNVL1.DAT"),
            recordBytes(1, "Oil filt", "Oil change", 2) + recordBytes(3, "3", "nge", 3));
}

TEST_F(RecordEntryTest, AServiceWithACommaIsAskedAgainUnlessQuoted) {
  app.view(1, "AOil, filter\r");
  ASSERT_TRUE(app.scriptEnded);
  EXPECT_EQ(app.text(21, 1, 39), "Enter service performed ...Oil, filter ");
  EXPECT_EQ(app.text(22, 1, 17), "?Redo from start ");
  EXPECT_EQ(app.text(23, 1, 28), "Enter service performed ... ");
  EXPECT_EQ(folder.read("TNVL1.DAT"), "");

  AppRun quoted;
  quoted.terminal.type(passNotice).type("M1\rAOil, filter\r\"Oil, filter\"\r1\r1\r1\r");
  quoted.run();
  EXPECT_EQ(folder.read("TNVL1.DAT"), recordBytes(1, "1", "Oil, filter", 1));
}

TEST_F(RecordEntryTest, DatesAndServicesAreFilledOutOrCutAndAnEmptyDateTakesTheRecord) {
  std::string longService(50, 'x');
  app.view(1, addition("  Oil  ", "1", "3-7-85", "1") + addition(longService, "2", "yesterday!", "2") +
              addition("Empty date", "3", "", "3") + "X" + "M1\r" + addition("Next visit", "4", "1", "4"));
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  std::string file = folder.read("TNVL1.DAT");
  ASSERT_EQ(file.size(), 4u * 128);
  EXPECT_EQ(file.substr(0, 128), recordBytes(1, "3-7-85  ", "Oil", 1));
  EXPECT_EQ(record("TNVL1.DAT", 2).substr(6, 55), "yesterda" + std::string(47, 'x'));
  EXPECT_EQ(record("TNVL1.DAT", 3).substr(6, 8), blanks(8));
  EXPECT_EQ(record("TNVL1.DAT", 4), recordBytes(4, "1", "Next visit", 4));
}

// Cut to 8 characters a four-digit year would become 20: 01-02-2027 is kept as 01-02-27.
TEST_F(RecordEntryTest, ADateWithAFourDigitYearKeepsItsYear) {
  app.view(1, addition("Oil change", "155210", "01-02-2027", "64.99") + addition("Tires", "155300", "12/31/1999", "1") +
              addition("Wipers", "155400", "2027-01-03", "2"));
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(folder.read("TNVL1.DAT"), recordBytes(155210, "01-02-27", "Oil change", 64.99f) +
                                          recordBytes(155300, "12/31/99", "Tires", 1) +
                                          recordBytes(155400, "01-03-27", "Wipers", 2));
  EXPECT_EQ(app.text(6, 7, 8), "01-02-27");  // the page shows what was stored
}

TEST_F(RecordEntryTest, AnAdditionFillsTheFirstFreeRecordAndKeepsItsLastBytes) {
  std::string free = recordBytes(0, "", "", 0);
  free.replace(0, 67, std::string(67, '\x7F'));
  free[6] = '\0';  // only the first byte of the date marks it free
  free.replace(67, 61, std::string(61, 'T'));
  folder.write("TNVL1.DAT", recordBytes(1, "01-01-85", "Taken", 1) + free + recordBytes(3, "x", "Taken", 3));
  app.view(1, addition("Wipers", "2", "02-02-85", "2") + addition("Horn", "4", "04-04-85", "4"));
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(record("TNVL1.DAT", 2), recordBytes(2, "02-02-85", "Wipers", 2).substr(0, 67) + std::string(61, 'T'));
  EXPECT_EQ(record("TNVL1.DAT", 3), recordBytes(3, "x", "Taken", 3));
  EXPECT_EQ(record("TNVL1.DAT", 4), recordBytes(4, "04-04-85", "Horn", 4));
}

TEST_F(RecordEntryTest, AnotherLogStartsItsSearchFromItsFirstRecord) {
  folder.write("TNVL2.DAT", recordBytes(1, "01-01-85", "Taken", 1) + zeros(128) + recordBytes(3, "x", "Taken", 3));
  app.view(1, addition("a", "1", "1", "1") + addition("b", "2", "2", "2") + addition("c", "3", "3", "3") + "XM2\r" +
              addition("Red", "9", "09-09-85", "9"));
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(folder.read("TNVL1.DAT").size(), 3u * 128);
  EXPECT_EQ(folder.read("TNVL2.DAT"), recordBytes(1, "01-01-85", "Taken", 1) +
                                          recordBytes(9, "09-09-85", "Red", 9) + recordBytes(3, "x", "Taken", 3));
  EXPECT_EQ(folder.read("TANLIST.DAT"), directoryWith(stamped(blueVan, today), stamped(redCar, today)));
}

TEST_F(RecordEntryTest, AfterAnAdditionTheSamePageIsShownAgain) {
  app.view(1, "J20\r" + addition("Oil", "1", "1", "1"));
  ASSERT_TRUE(app.scriptEnded);
  EXPECT_EQ(app.text(6, 1, 4), "  20");
  EXPECT_EQ(app.text(20, 1, 4), "  34");
  EXPECT_EQ(record("TNVL1.DAT", 1), recordBytes(1, "1", "Oil", 1));
}

TEST_F(RecordEntryTest, TheFreeRecordSearchStopsAtRecord32767) {
  {
    RecordFile file;
    file.open(" 1 ");
    LogRecord taken;
    taken.setDate("x");
    file.writeRecord(32767, taken);
  }
  app.session.directory.open();
  app.session.records.open(" 1 ");
  app.session.state.freeRecordCursor = 32766;
  EXPECT_FAILURE(6, app.step(Screen::addRecord));
}

TEST_F(RecordEntryTest, AFullDiskEndsInTheErrorScreenWithNothingStamped) {
  sys.failFrom(SysCall::pwrite, ENOSPC);
  app.view(1, addition("Oil", "1", "1", "1"));
  EXPECT_EQ(app.status, exitErrorScreen);
  EXPECT_EQ(app.text(1, 1, 28), "The following error ( # 61  ");
  EXPECT_EQ(app.text(3, 1, 9), "Disk full");
  EXPECT_EQ(folder.read("TNVL1.DAT"), "");
  EXPECT_EQ(folder.read("TANLIST.DAT"), directoryWith(blueVan, redCar));
}

// ---- edits

class RecordEditTest : public RecordEntryTest {
 protected:
  std::string first = recordBytes(12000, "03-07-85", "Oil change", 19.95f);
  void SetUp() override {
    RecordEntryTest::SetUp();
    first.replace(67, 61, std::string(61, 'T'));
    folder.write("TNVL1.DAT", first + recordBytes(13000, "04-04-85", "Tires", 50));
  }
};

TEST_F(RecordEditTest, TheSpaceBarCyclesTheHighlightAndSSelects) {
  const std::string heads = blanks(16) + "Date" + blanks(7) + "Milage" + blanks(6) + "Service" + blanks(8) + "Cost";
  struct Case {
    int presses;
    int reverseColumn;  // 0: none
    const char* prompt;
  } cases[] = {
      {0, 0, "Enter new cost .. "},       {1, 17, "Enter new date ... "}, {2, 28, "Enter new milage ... "},
      {3, 40, "Enter new item ... "},     {4, 55, "Enter new cost .. "},  {5, 17, "Enter new date ... "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses);
    AppRun run;
    run.terminal.type(passNotice).type("M1\rE1\r").type(blanks(c.presses));
    run.run();
    EXPECT_EQ(run.text(21, 1, 58), heads);
    EXPECT_EQ(run.text(22, 1, 75),
              "Press space bar to highlight the field to be changed [press 'S ' to select]");
    EXPECT_EQ(run.screen().cursorRow(), 22);
    EXPECT_EQ(run.screen().cursorColumn(), c.presses == 0 ? 76 : 1);
    for (int column : {17, 28, 40, 55}) {
      EXPECT_EQ(run.attr(21, column), column == c.reverseColumn ? 112 : 7) << column;
    }
    EXPECT_EQ(run.attr(21, 16), 7);

    AppRun selected;
    selected.terminal.type(passNotice).type("M1\rE1\r").type(blanks(c.presses)).type("s");
    selected.run();
    std::string prompt = c.prompt;
    EXPECT_EQ(selected.row(22), prompt + blanks(80 - static_cast<int>(prompt.size())));
    EXPECT_EQ(selected.screen().cursorColumn(), static_cast<int>(prompt.size()) + 1);
    EXPECT_EQ(selected.console.keyLineShown(), c.presses % 4 == 3);
    EXPECT_EQ(selected.text(21, 1, 58), heads);
  }
}

TEST_F(RecordEditTest, EachFieldTakesItsNewValueAndTheRestTravelsUnchanged) {
  struct Case {
    int presses;
    std::string typed;
    std::string expected;
  } cases[] = {
      {1, "12-25-1985", recordBytes(12000, "12-25-85", "Oil change", 19.95f)},
      {1, "2027-01-02", recordBytes(12000, "01-02-27", "Oil change", 19.95f)},
      {1, "yesterday!", recordBytes(12000, "yesterda", "Oil change", 19.95f)},
      {1, "", recordBytes(12000, "", "Oil change", 19.95f)},
      {2, "15000.5", recordBytes(15000.5f, "03-07-85", "Oil change", 19.95f)},
      {3, "  Tires, rotated \"x\"  ", recordBytes(12000, "03-07-85", "  Tires, rotated \"x\"  ", 19.95f)},
      {3, std::string(60, 'L'), recordBytes(12000, "03-07-85", std::string(47, 'L'), 19.95f)},
      {0, "45.5", recordBytes(12000, "03-07-85", "Oil change", 45.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    folder.write("TNVL1.DAT", first + recordBytes(13000, "04-04-85", "Tires", 50));
    AppRun run;
    run.terminal.type(passNotice).type("M1\rE1\r").type(blanks(c.presses)).type("S").type(c.typed).type("\rN");
    run.run();
    ASSERT_TRUE(run.scriptEnded) << run.snapshot();
    EXPECT_EQ(record("TNVL1.DAT", 1), c.expected.substr(0, 67) + std::string(61, 'T'));
    EXPECT_EQ(record("TNVL1.DAT", 2), recordBytes(13000, "04-04-85", "Tires", 50));
    EXPECT_EQ(folder.read("TNVL1.DAT").size(), 256u);
    EXPECT_FALSE(run.console.keyLineShown());
  }
}

TEST_F(RecordEditTest, YesAsksForTheNextRecordAtOnceAndTheStampFollowsOnlyNo) {
  app.view(1, "E1\rS7\r");
  ASSERT_TRUE(app.scriptEnded);
  EXPECT_EQ(app.row(22), "Do you wish to edit another ? (press Y or N)" + blanks(36));
  EXPECT_EQ(app.screen().cursorRow(), 23);

  folder.write("TNVL1.DAT", first + recordBytes(13000, "04-04-85", "Tires", 50));
  AppRun again;
  again.terminal.type(passNotice).type("M1\rE1\rS7\rxY");
  again.run();
  EXPECT_EQ(again.text(21, 1, 28), "Enter record # to edit -->  ");
  EXPECT_EQ(again.text(6, 74, 6), " 19.95");  // the page is not shown again until the end
  EXPECT_EQ(again.row(22), blanks(80));
  EXPECT_EQ(DirectoryWrites::count, 0);
  EXPECT_EQ(folder.read("TANLIST.DAT"), directoryWith(blueVan, redCar));

  folder.write("TNVL1.DAT", first + recordBytes(13000, "04-04-85", "Tires", 50));
  AppRun series;
  series.terminal.date = app.terminal.date;
  series.terminal.type(passNotice).type("M1\rE1\rS7\ry2\r").type(std::string(2, ' ')).type("S8\rn");
  series.run();
  ASSERT_TRUE(series.scriptEnded) << series.snapshot();
  EXPECT_EQ(DirectoryWrites::count, 1);
  EXPECT_EQ(folder.read("TANLIST.DAT"), directoryWith(stamped(blueVan, today), redCar));
  EXPECT_EQ(folder.read("TNVL1.DAT"), recordBytes(12000, "03-07-85", "Oil change", 7).substr(0, 67) +
                                          std::string(61, 'T') + recordBytes(8, "04-04-85", "Tires", 50));
  EXPECT_EQ(series.text(6, 1, 35), "   1  03-07-85   12000  Oil change ");
  EXPECT_EQ(series.text(6, 74, 6), "  7.00");
  EXPECT_EQ(series.text(7, 17, 6), "     8");
  EXPECT_EQ(series.row(21), blanks(80));
  EXPECT_EQ(series.text(22, 1, 37), "Press letter for desired function ...");
}

TEST_F(RecordEditTest, TheEditedRecordIsTheFifthRowOfThePageShownAfterwards) {
  struct Case {
    const char* n;
    int first;
  } cases[] = {{"100", 96}, {"3", 1}, {"5", 1}, {"6", 2}, {"9.5", 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    AppRun run;
    run.terminal.type(passNotice).type("M1\rE").type(c.n).type("\rS1\rN");
    run.run();
    ASSERT_TRUE(run.scriptEnded) << run.snapshot();
    EXPECT_EQ(std::stoi(run.text(6, 1, 4)), c.first);
    EXPECT_EQ(std::stoi(run.text(20, 1, 4)), c.first + 14);
  }
}

TEST_F(RecordEditTest, AnEditPastTheEndExtendsTheFileAndTheRecordStaysFree) {
  app.view(1, "E5\rS3.5\rN" + addition("Third", "3", "3", "3") + addition("Fourth", "4", "4", "4") +
              addition("Fifth", "5", "5", "5"));
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  std::string file = folder.read("TNVL1.DAT");
  ASSERT_EQ(file.size(), 5u * 128);
  EXPECT_EQ(record("TNVL1.DAT", 5), recordBytes(5, "5", "Fifth", 5).substr(0, 67) + zeros(61));

  AppRun edited;
  folder.write("TNVL1.DAT", first + recordBytes(13000, "04-04-85", "Tires", 50));
  edited.terminal.type(passNotice).type("M1\rE5\rS3.5\rN");
  edited.run();
  std::string extended = folder.read("TNVL1.DAT");
  ASSERT_EQ(extended.size(), 5u * 128);
  EXPECT_EQ(extended.substr(256, 256), zeros(256));
  LogRecord expected;
  expected.setMileage(0);
  expected.setCost(3.5f);
  EXPECT_EQ(extended.substr(512), std::string(expected.bytes.data(), 128));
  EXPECT_EQ(edited.text(10, 1, 22), "   5" + blanks(12) + "     0");  // zero bytes show blank
  EXPECT_EQ(edited.text(10, 74, 6), "  3.50");
}

TEST_F(RecordEditTest, AnEditedDateTakesARecordPastTheEnd) {
  app.view(1, "E4\r S01-01-86\rN" + addition("Third", "3", "3", "3") + addition("Fifth", "5", "5", "5"));
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(record("TNVL1.DAT", 3), recordBytes(3, "3", "Third", 3));
  EXPECT_EQ(record("TNVL1.DAT", 4).substr(0, 61), std::string("\0\0\0\0  01-01-86", 14) + zeros(47));
  EXPECT_EQ(record("TNVL1.DAT", 5), recordBytes(5, "5", "Fifth", 5));
}

TEST_F(RecordEditTest, AnUnusableRecordNumberFailsOnlyOnceSIsPressed) {
  struct Case {
    const char* n;
    int code;
    const char* message;
  } cases[] = {{"0", 63, "Bad record number"},  {"0.4", 63, "Bad record number"},
               {"-1", 5, "Illegal function call"}, {"32767.5", 6, "Overflow"},
               {"-40000", 6, "Overflow"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    AppRun waiting;
    waiting.terminal.type(passNotice).type("M1\rE").type(c.n).type("\r   ");
    EXPECT_EQ(waiting.run(), -1);

    AppRun run;
    run.terminal.type(passNotice).type("M1\rE").type(c.n).type("\r S");
    EXPECT_EQ(run.run(), exitErrorScreen);
    std::string code = plainNumber(static_cast<float>(c.code)) + " ";
    EXPECT_EQ(run.text(1, 1, 26 + static_cast<int>(code.size())), "The following error ( #" + code + " ) ");
    EXPECT_EQ(run.text(3, 1, static_cast<int>(std::string(c.message).size())), c.message);
    EXPECT_FALSE(run.session.records.isOpen());
  }
  EXPECT_EQ(folder.read("TANLIST.DAT"), directoryWith(blueVan, redCar));
}

}  // namespace
}  // namespace tanvel::test
