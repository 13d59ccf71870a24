// The log view: its pages, keys and records.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/Expect.h"
#include "support/Harness.h"

namespace tanvel::test {
namespace {

// A whole number right-justified, as the masks show one that fits.
std::string right(int n, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%*d", width, n);
  return buf;
}

// A record row as the screen shows it, from the mask outputs; column 80 blank.
std::string recordRow(int n, std::string_view date, std::string_view mileage, std::string_view service,
                      std::string_view cost) {
  return right(n, 4) + "  " + padded(date, 8) + "  " + std::string(mileage) + "  " + padded(service, 47) +
         "  " + std::string(cost) + " ";
}
std::string neverWritten(int n) { return recordRow(n, "", "     0", "", "  0.00"); }

std::string slotWithNumberField(std::string_view field, std::string_view name) {
  std::string slot = slotBytes(9, name, "new log");
  slot.replace(0, 3, field);
  return slot;
}

class LogViewTest : public ::testing::Test {
 protected:
  TempFolder folder;
  AppRun app;

  void SetUp() override {
    folder.write("tanstrg.dat", emptyPresetsFile());
    folder.write("TANLIST.DAT", directoryFile({
                                    slotBytes(1, "Blue van", "new log"),
                                    slotBytes(2, "Red car", "03-07-1985"),
                                    slotWithNumberField("../", "Dotted number"),
                                    slotWithNumberField(std::string(3, '\0'), "Zero number"),
                                }));
  }
  int firstRecordShown() const { return std::stoi(app.text(6, 1, 4)); }
};

TEST_F(LogViewTest, ANewLogShowsFifteenNeverWrittenRecords) {
  app.view(1, "");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(folder.read("TNVL1.DAT"), "");
  EXPECT_EQ(app.row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(app.row(2), "\xBA" + blanks(23) + padded("Blue van", 55) + "\xBA");
  EXPECT_EQ(app.row(3), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(app.row(4), "Rec#    Date    Milage     Service" + blanks(42) + "Cost");
  EXPECT_EQ(app.row(5), "\"\"\"\"  \"\"\"\"\"\"\"\"  \"\"\"\"\"\"  " + std::string(47, '"') + "  \"\"\"\"\"\"\"");
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(app.row(n + 5), neverWritten(n)) << n;
  EXPECT_EQ(app.row(21), blanks(80));
  EXPECT_EQ(app.row(22), "Press letter for desired function ..." + blanks(43));
  EXPECT_EQ(app.row(23), " N= next page   P= previous page   A= add new record   E= edit exsisting record ");
  EXPECT_EQ(app.row(24), "    J= jump to record   U= utilities   X= exit to car list   Q= quit program    ");
  EXPECT_EQ(app.row(25), blanks(80));
  for (int r = 1; r <= 24; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(app.attr(r, c), 7) << r << "," << c;
  }
  EXPECT_EQ(app.screen().cursorRow(), 24);
  EXPECT_EQ(app.screen().cursorColumn(), 77);
  EXPECT_EQ(app.session.state.pagePosition, 15.0f);
  EXPECT_EQ(app.session.state.freeRecordCursor, 0.0f);
  EXPECT_EQ(app.session.state.reopenFlag, 0.0f);
}

TEST_F(LogViewTest, RecordsAreShownThroughTheirMasks) {
  LogRecord blankTexts;  // as an edit past the end of the file leaves a record
  blankTexts.setMileage(0);
  blankTexts.setCost(7);
  std::string controls = recordBytes(40, "\r\n\x0c\x07", "\x1d\x1c\t" "Brakes", 1);
  std::string records = recordBytes(12345, "03-07-85", "Oil change", 19.95f) +
                        recordBytes(1000.5f, "3-7-85", "Tires", -12.5f) +
                        recordBytes(999999.4f, "12-31-99", std::string(50, 'S'), 999.99f) +
                        std::string(blankTexts.bytes.data(), 128) + controls;
  for (int n = 6; n <= 15; ++n) records += recordBytes(static_cast<float>(n), "", "", 0);
  folder.write("TNVL2.DAT", records);
  app.view(2, "");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(app.text(2, 25, 56), padded("Red car", 55) + "\xBA");
  EXPECT_EQ(app.row(6), recordRow(1, "03-07-85", " 12345", "Oil change", " 19.95"));
  EXPECT_EQ(app.row(7), recordRow(2, "3-7-85", "  1001", "Tires", "-12.50"));
  EXPECT_EQ(app.row(8), recordRow(3, "12-31-99", "999999", std::string(47, 'S'), "999.99"));
  EXPECT_EQ(app.row(9), recordRow(4, "", "     0", "", "  7.00"));
  EXPECT_EQ(app.bytes(9).substr(6, 8), std::string(8, '\0'));
  EXPECT_EQ(app.bytes(9).substr(24, 47), std::string(47, '\0'));
  // Stored control bytes are glyphs; none moves the cursor, ends the row or clears.
  EXPECT_EQ(app.bytes(10), recordRow(5, "\r\n\x0c\x07", "    40", "\x1d\x1c\t" "Brakes", "  1.00"));
  for (int n = 6; n <= 15; ++n) EXPECT_EQ(app.row(n + 5), recordRow(n, "", right(n, 6), "", "  0.00")) << n;
  EXPECT_EQ(app.row(21), blanks(80));
  EXPECT_EQ(app.row(22), "Press letter for desired function ..." + blanks(43));
}

// A value wider than its mask keeps to its row: a wide cost ends at column 80 over the
// blanks before it, anything else that would pass column 80 is cut there.
TEST_F(LogViewTest, AWideValueStaysOnItsRow) {
  const std::string service = "Brake pads and rotors, front and rear, machined";  // 47
  struct Case {
    float number;  // where the page is jumped to
    float mileage;
    float cost;
    std::string row;
  } cases[] = {
      {1, 98000, 1234.5f, "   1  05-14-24   98000  " + service + " %1234.50"},
      {1, 98000, 12345.5f, "   1  05-14-24   98000  " + service + "%12345.50"},
      {1, 98000, -1234.5f, "   1  05-14-24   98000  " + service + "%-1234.50"},
      {1, 98000, 1.0e9f, "   1  05-14-24   98000  " + service.substr(0, 45) + "% 10.00E+08"},
      {1, 1234567, 19.95f, "   1  05-14-24  %1234567  " + service + "   19.9"},
      {1, 1234567, 1234.5f, "   1  05-14-24  %1234567  " + service.substr(0, 46) + "%1234.50"},
      {10000, 98000, 19.95f, "%10000  05-14-24   98000  " + service + "   19.9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    std::string records;
    for (int n = 1; n < c.number; ++n) records += recordBytes(1, "01-01-85", "", 1);
    folder.write("TNVL1.DAT", records + recordBytes(c.mileage, "05-14-24", service, c.cost));
    AppRun run;
    run.terminal.type(passNotice).type("M1\r");
    if (c.number != 1) run.terminal.type("J" + std::to_string(static_cast<int>(c.number)) + "\r");
    run.run();
    ASSERT_TRUE(run.scriptEnded) << run.snapshot();
    EXPECT_EQ(run.row(6), c.row) << run.snapshot();
    EXPECT_EQ(run.text(7, 1, 8), c.number == 1 ? "   2    " : "%10001  ");
    EXPECT_EQ(run.row(21), blanks(80));
  }
}

// Every row is written over all 80 columns, so paging leaves nothing of the page before:
// no record pushed below row 20, no digit in column 80.
TEST_F(LogViewTest, PagesWithWideCostsLeaveNoGhosts) {
  std::string records;
  for (int n = 1; n <= 20; ++n) {
    const bool wide = n == 3 || n == 15 || n == 18;
    records += recordBytes(1000.0f * static_cast<float>(n), "01-01-24", "Job " + std::to_string(n),
                           wide ? 1258.55f : 58.55f);
  }
  folder.write("TNVL1.DAT", records);
  const auto rowOf = [](int n) {
    const bool wide = n == 3 || n == 15 || n == 18;
    if (n > 20) return neverWritten(n);
    const std::string start = right(n, 4) + "  01-01-24  " + right(1000 * n, 6) + "  " + padded("Job " + std::to_string(n), 47);
    return start + (wide ? " %1258.55" : "   58.55 ");
  };
  for (const char* keys : {"", "N", "NP", "NPN"}) {
    SCOPED_TRACE(keys);
    AppRun run;
    run.terminal.type(passNotice).type("M1\r").type(keys);
    run.run();
    ASSERT_TRUE(run.scriptEnded) << run.snapshot();
    const int first = std::string_view(keys).size() % 2 == 1 ? 16 : 1;
    for (int i = 0; i < 15; ++i) EXPECT_EQ(run.row(6 + i), rowOf(first + i)) << run.snapshot();
    EXPECT_EQ(run.row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
    EXPECT_EQ(run.row(21), blanks(80));
    EXPECT_EQ(run.row(22), "Press letter for desired function ..." + blanks(43));
  }
}

TEST_F(LogViewTest, PagingFollowsThePagePositionTable) {
  struct Case {
    const char* keys;
    int first;
  } cases[] = {
      {"N", 16},         {"NN", 31},        {"nP", 1},          {"NNp", 16},        {"J10\rP", 1},
      {"J7\r", 7},       {"J7\rP", 1},      {"J7\rN", 22},      {"J7\rNP", 7},      {"j0\r", 1},
      {"J-5\r", 1},      {"J\r", 1},        {"J1 000\r", 1000}, {"J12a\r9\r", 9},
  };
  folder.write("TNVL1.DAT", recordBytes(1, "01-01-85", "First", 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    AppRun run;
    run.terminal.type(passNotice).type("M1\r").type(c.keys);
    run.run();
    ASSERT_TRUE(run.scriptEnded) << run.snapshot();
    for (int i = 0; i < 15; ++i) ASSERT_EQ(std::stoi(run.text(6 + i, 1, 4)), c.first + i) << run.snapshot();
    EXPECT_EQ(run.session.state.pagePosition, static_cast<float>(c.first + 14));
    EXPECT_EQ(run.text(6, 7, 5), c.first == 1 ? "01-01" : "     ");
  }
}

TEST_F(LogViewTest, OtherKeysDoNothingAndLettersActInBothCases) {
  app.terminal.type(passNotice).type("M1\rz1 \x03").press(keys::up).press(keys::f(1)).press(keys::pageDown);
  app.terminal.type("n");
  app.run();
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(firstRecordShown(), 16);
  EXPECT_TRUE(app.terminal.keys.empty());
}

TEST_F(LogViewTest, JumpAsksInReverseVideoOnRow22) {
  app.view(1, "J7");
  ASSERT_TRUE(app.scriptEnded);
  EXPECT_EQ(app.text(22, 1, 38), " Enter record number to jump to -->  7");
  for (int c = 1; c <= 36; ++c) EXPECT_EQ(app.attr(22, c), 112) << c;
  EXPECT_EQ(app.attr(22, 37), 7);
  EXPECT_EQ(app.attr(22, 38), 7);
  EXPECT_EQ(app.screen().cursorRow(), 22);
  EXPECT_EQ(app.screen().cursorColumn(), 39);
}

TEST_F(LogViewTest, APageBeyondRecord32767EndsInTheErrorScreen) {
  struct Case {
    const char* keys;
    int status;
  } cases[] = {{"J40000\r", exitErrorScreen}, {"J32753\r", -1}, {"J32753\rN", exitErrorScreen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    AppRun run;
    run.terminal.type(passNotice).type("M1\r").type(c.keys);
    EXPECT_EQ(run.run(), c.status) << run.snapshot();
    if (c.status == exitErrorScreen) {
      EXPECT_EQ(run.text(1, 1, 28), "The following error ( # 6  )");
      EXPECT_EQ(run.text(3, 1, 8), "Overflow");
      EXPECT_FALSE(run.session.records.isOpen());
      EXPECT_FALSE(run.session.directory.isOpen());
    }
  }
}

TEST_F(LogViewTest, ExitClosesAllFilesAndTheMainScreenOpensTheDirectoryAgain) {
  app.session.directory.open();
  app.session.currentEntry = app.session.directory.readSlot(1);
  ASSERT_EQ(app.step(Screen::logView), Screen::logPage);
  app.terminal.type("x");
  EXPECT_EQ(app.step(Screen::logPage), Screen::mainScreen);
  EXPECT_FALSE(app.session.records.isOpen());
  EXPECT_FALSE(app.session.directory.isOpen());
  EXPECT_EQ(app.session.state.reopenFlag, 0.0f);

  folder.write("TNVL2.DAT", recordBytes(1, "01-01-85", "Second log", 1));
  AppRun again;
  again.terminal.type(passNotice).type("M1\rXM2\r");
  again.run();
  ASSERT_TRUE(again.scriptEnded);
  EXPECT_EQ(again.text(6, 25, 10), "Second log");
  EXPECT_EQ(again.text(2, 25, 7), "Red car");
}

TEST_F(LogViewTest, QuitClearsTheScreenAndClosesTheFiles) {
  app.view(1, "q");
  EXPECT_EQ(app.status, exitQuit);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(app.row(r), blanks(80)) << r;
  EXPECT_EQ(app.screen().cursorRow(), 2);
  EXPECT_EQ(app.screen().cursorColumn(), 1);
  EXPECT_FALSE(app.session.records.isOpen());
  EXPECT_FALSE(app.session.directory.isOpen());
}

TEST_F(LogViewTest, BackFromTheUtilitiesShowsTheFirstPageWithTheFileStillOpen) {
  app.session.directory.open();
  app.session.state.selectedLogNumber = 1;
  app.session.currentEntry = app.session.directory.readSlot(1);
  app.step(Screen::logView);
  app.session.state.freeRecordCursor = 5;  // as additions in this visit leave it
  app.terminal.type("NNU0\r");
  EXPECT_EQ(app.step(Screen::logPage), Screen::logPage);
  EXPECT_EQ(app.step(Screen::logPage), Screen::logPage);
  EXPECT_EQ(app.step(Screen::logPage), Screen::utilitiesMenu);
  Screen next = Screen::utilitiesMenu;
  while (next != Screen::logPage) next = app.step(next);
  EXPECT_THROW(app.step(Screen::logPage), ScriptEnded);
  EXPECT_EQ(firstRecordShown(), 1);
  EXPECT_EQ(app.session.state.reopenFlag, 0.0f);
  EXPECT_EQ(app.session.state.freeRecordCursor, 5.0f);
  EXPECT_TRUE(app.session.records.isOpen());
}

// The record file name takes the digits of the number field alone, so a damaged field
// can only ever name TNVL<digits>.DAT in the current directory.
TEST_F(LogViewTest, ADamagedNumberFieldNamesNoOtherFile) {
  for (int log : {3, 4}) {
    SCOPED_TRACE(log);
    AppRun run;
    run.terminal.type(passNotice).type("M" + std::to_string(log) + "\r");
    run.run();
    ASSERT_TRUE(run.scriptEnded) << run.snapshot();
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"TANLIST.DAT", "TNVL.DAT", "tanstrg.dat"}));
    EXPECT_EQ(run.row(6), neverWritten(1));
  }
}

TEST_F(LogViewTest, TheRecordFileIsFoundWithoutRegardToCase) {
  folder.write("tnvl1.dat", recordBytes(1, "01-01-85", "Lower case", 1));
  app.view(1, "");
  EXPECT_EQ(app.text(6, 25, 10), "Lower case");
  EXPECT_FALSE(folder.exists("TNVL1.DAT"));
}

}  // namespace
}  // namespace tanvel::test
