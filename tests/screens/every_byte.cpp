// Every byte in names, dates and services, stored or typed: each shows as its glyph,
// is stored exactly and reaches the lists and the printer unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Cp437.h"
#include "console/Format.h"
#include "data/LogRecord.h"
#include "screens/BadInput.h"
#include "support/Harness.h"
#include "support/Oracles.h"

namespace tanvel::test {
namespace {

// The bytes from, from + 1, ... counted modulo 256.
std::string byteRun(int from, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>((from + i) & 0xFF);
  return out;
}

// `count` bytes of `set` from position `from` on, going round the set.
std::string cycle(const std::string& set, std::size_t from, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += set[(from + i) % set.size()];
  return out;
}

// Every byte the line editor takes as a typed character: all but the editing keys
// (Ctrl+Break 3, Backspace 8, Tab 9, Enter 13, Esc 27) and 0, which no key gives alone.
std::string typeableBytes() {
  std::string out;
  for (int b = 1; b < 256; ++b) {
    if (b != 3 && b != 8 && b != 9 && b != 13 && b != 27) out += static_cast<char>(b);
  }
  return out;
}

class EveryByteTest : public ::testing::Test {
 protected:
  TempFolder folder;
  AppRun app;

  void SetUp() override { folder.write("tanstrg.dat", emptyPresetsFile()); }

  // Asserts that row r shows `bytes` from column c on, each byte as its glyph.
  void expectCells(int r, int c, const std::string& bytes) {
    EXPECT_EQ(cellsOf(app, r, c, bytes.size()), bytes) << "row " << r << "\n" << app.snapshot();
  }
};

// Names holding bytes 0 to 255 between them (55 to a slot), and fields of control bytes.
std::string namesDirectory() {
  std::vector<std::string> slots;
  for (int n = 1; n <= 5; ++n) slots.push_back(slotBytes(n, byteRun(55 * (n - 1), 55), "new log"));
  slots[0].replace(58, 10, "\r\n\x0c\x07\t\x1c\x1d\b\x1b\x7f");
  slots.push_back("\r\n\x0c" + byteRun(1, 55) + "01-02-1985");
  return directoryFile(slots);
}

// 32 records whose dates hold bytes 1 to 255 and 0 (8 to a record) and whose services
// go round all 256 bytes 47 at a time; no field begins with a zero byte.
std::string everyByteRecords() {
  std::string file;
  for (int k = 1; k <= 32; ++k) {
    file += recordBytes(1000.0f * static_cast<float>(k), byteRun(1 + 8 * (k - 1), 8),
                        byteRun(1 + 47 * (k - 1), 47), static_cast<float>(k) + 0.25f);
  }
  return file;
}

TEST_F(EveryByteTest, StoredNamesShowAsGlyphsOnTheMainScreenAndInTheLogView) {
  const std::string directory = namesDirectory();
  folder.write("TANLIST.DAT", directory);
  app.terminal.type(passNotice);
  app.run();
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  for (int n = 1; n <= 6; ++n) {
    std::string slot = slotOf(directory, n);
    expectCells(n + 5, 3, slot.substr(0, 3));
    expectCells(n + 5, 12, slot.substr(3, 55));
    expectCells(n + 5, 68, slot.substr(58, 10));
    EXPECT_EQ(app.text(n + 5, 78, 3), "  \xBA");
  }
  for (int r : {1, 2, 3, 4, 5})
    EXPECT_EQ(app.text(r, 1, 1), r == 1 ? "\xC9" : r == 3 ? "\xCC" : "\xBA");
  EXPECT_EQ(app.row(23), mainCommandRow23);
  EXPECT_EQ(app.row(24), mainCommandRow24);
  EXPECT_TRUE(app.terminal.sounds.empty()) << "a byte 7 beeped";

  AppRun view;
  folder.write("TNVL1.DAT", "");
  view.terminal.type(passNotice).type("M1\r");
  view.run();
  ASSERT_TRUE(view.scriptEnded) << view.snapshot();
  EXPECT_EQ(cellsOf(view, 2, 25, 55), byteRun(0, 55)) << view.snapshot();
  EXPECT_EQ(view.text(2, 80, 1), "\xBA");
  EXPECT_EQ(view.row(4).substr(0, 4), "Rec#");
  EXPECT_EQ(folder.read("TANLIST.DAT"), directory);
}

TEST_F(EveryByteTest, StoredDatesAndServicesShowAsGlyphsOnEveryPage) {
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Van", "new log")}));
  const std::string records = everyByteRecords();
  folder.write("TNVL1.DAT", records);
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    AppRun view;
    view.terminal.type(passNotice).type("M1\r" + std::string(static_cast<std::size_t>(page), 'N'));
    view.run();
    ASSERT_TRUE(view.scriptEnded) << view.snapshot();
    for (int row = 6; row <= 20; ++row) {
      int k = 15 * page + row - 5;
      LogRecord record = recordOf(records, k);
      EXPECT_EQ(cellsOf(view, row, 7, 8), record.date()) << k << "\n" << view.snapshot();
      EXPECT_EQ(cellsOf(view, row, 25, 47), record.service()) << k << "\n" << view.snapshot();
      EXPECT_EQ(view.text(row, 1, 4), formatMask("####", static_cast<float>(k)));
      EXPECT_EQ(view.text(row, 72, 9), "  " + formatMask("###.##", record.cost()) + " ");
    }
    EXPECT_EQ(view.row(21), blanks(80));
    EXPECT_EQ(view.row(23), viewCommandRow23);
    EXPECT_EQ(view.row(24), viewCommandRow24);
    EXPECT_TRUE(view.terminal.sounds.empty());
  }
  EXPECT_EQ(folder.read("TNVL1.DAT"), records);
}

TEST_F(EveryByteTest, StoredBytesReachTheServicesDueListThePresetsListAndThePrinterUnchanged) {
  const std::string name = byteRun(128, 55);
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, name, "new log")}));
  const std::string records = everyByteRecords();
  folder.write("TNVL1.DAT", records);
  // The first 14 bytes of the services of records 1, 20 and 32 (no quote, no zero byte).
  const std::string first = byteRun(1, 14), twentieth = byteRun(126, 14), last = byteRun(178, 14);
  folder.write("tanstrg.dat", presetsFile({first, twentieth, last, "", "", "", "", "", "", ""}));

  app.terminal.type(passNotice).type("M1\rU1\r99999\r");
  app.run();
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  expectCells(7, 1, padded(first, 29));
  expectCells(7, 30, byteRun(1, 8));  // the date of record 1
  expectCells(8, 1, padded(twentieth, 29));
  expectCells(8, 30, byteRun(1 + 8 * 19, 8));
  expectCells(9, 1, padded(last, 29));
  expectCells(9, 30, byteRun(1 + 8 * 31, 8));
  EXPECT_EQ(app.text(7, 43, 6), " 1000 ");
  EXPECT_EQ(app.text(20, 1, 80), blanks(80));
  EXPECT_EQ(app.text(23, 1, 55), "      Press any key to return to the utilities menu ...");

  AppRun list;
  list.terminal.type(passNotice).type("M1\rU6\r");
  list.run();
  ASSERT_TRUE(list.scriptEnded) << list.snapshot();
  EXPECT_EQ(cellsOf(list, 3, 6, 14), first) << list.snapshot();
  EXPECT_EQ(cellsOf(list, 4, 6, 14), twentieth);
  EXPECT_EQ(cellsOf(list, 5, 6, 14), last);
  EXPECT_EQ(list.text(3, 40, 4), " 6 -");
  EXPECT_TRUE(list.terminal.sounds.empty());

  AppRun before;
  before.terminal.type(passNotice).type("M1\rU5\r");
  before.run();
  ASSERT_TRUE(before.scriptEnded) << before.snapshot();
  EXPECT_EQ(cellsOf(before, 4, 10, 55), name) << before.snapshot();
  EXPECT_EQ(before.text(6, 15, 46), "Make sure printer is set and press any key ...");

  AppRun print;
  print.terminal.type(passNotice).type("M1\rU5\rx");
  print.run();
  ASSERT_TRUE(print.scriptEnded) << print.snapshot();
  ASSERT_EQ(print.printer.jobs.size(), 1u);
  std::string expected = printedHeadings(name);
  for (int k = 1; k <= 32; ++k) expected += printedLine(k, recordOf(records, k));
  EXPECT_EQ(print.printer.jobs[0], expected) << "the printer port gets the stored bytes unchanged";
  // On the way to the spooler every stored byte becomes its UTF-8 glyph, control bytes too.
  std::string sent = cp437ToUtf8(print.printer.jobs[0]);
  EXPECT_NE(sent.find("\xC3\x87\xC3\xBC\xC3\xA9"), std::string::npos);  // 128, 129, 130: Çüé
  EXPECT_NE(sent.find("\xE2\x96\x88"), std::string::npos);              // 219: █
  EXPECT_NE(sent.find("☺☻♥♦♣♠•"), std::string::npos);                  // 1 to 7
  EXPECT_EQ(folder.read("TNVL1.DAT"), records);
}

TEST_F(EveryByteTest, TypedNamesAreEchoedStoredAndListedExactly) {
  const std::string typed = typeableBytes();
  ASSERT_EQ(typed.size(), 250u);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < 5; ++i) names.push_back(typed.substr(50 * i, 50));

  {  // the echo while the name is typed
    AppRun echo;
    echo.terminal.type(passNotice).type("A" + names[0] + "\r");
    echo.run();
    ASSERT_TRUE(echo.scriptEnded) << echo.snapshot();
    EXPECT_EQ(cellsOf(echo, 7, 15, 50), names[0]) << echo.snapshot();
    EXPECT_EQ(echo.text(8, 15, 55), "\x18" + blanks(53) + "\x18");
    EXPECT_EQ(echo.text(12, 10, 46), "Do you wish to make another log (press Y or N)");
    EXPECT_EQ(echo.text(2, 22, 38), "ADD NEW LOG FUNCTION - Adding Log # 1 ");
    EXPECT_TRUE(echo.terminal.sounds.empty()) << "a typed byte was refused or beeped";
    EXPECT_EQ(folder.read("TANLIST.DAT"), directoryFile({slotBytes(1, names[0], "new log")}));
    std::remove("TANLIST.DAT");
  }

  std::string keys = "A";
  for (std::size_t i = 0; i < names.size(); ++i)
    keys += names[i] + (i + 1 < names.size() ? "\rY" : "\rN");
  app.terminal.type(passNotice).type(keys);
  app.run();
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  std::vector<std::string> slots;
  for (std::size_t i = 0; i < names.size(); ++i)
    slots.push_back(slotBytes(static_cast<int>(i + 1), names[i], "new log"));
  EXPECT_EQ(folder.read("TANLIST.DAT"), directoryFile(slots));
  for (int n = 1; n <= 5; ++n)
    expectCells(n + 5, 12, padded(names[static_cast<std::size_t>(n - 1)], 55));
  EXPECT_EQ(app.row(23), mainCommandRow23);
  EXPECT_TRUE(app.terminal.sounds.empty());
}

TEST_F(EveryByteTest, TypedServicesAndDatesOfAnAdditionAreStoredExactly) {
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Van", "new log")}));
  // Inside double quotes a text entry takes commas and blanks; only the quote ends it.
  const std::string quotable = without(typeableBytes(), '"');
  std::string keys = "M1\r";
  std::string expected;
  for (std::size_t k = 0; k < 32; ++k) {
    std::string service = cycle(quotable, 47 * k, 47);
    std::string date = cycle(quotable, 8 * k, 8);
    keys += "A\"" + service + "\"\r1000\r\"" + date + "\"\r5\r";
    expected += recordBytes(1000, date, service, 5);
  }
  // Unquoted: leading blanks skipped, trailing blanks dropped, a quote inside kept.
  keys += "A  Oil \"5W-30\" synthetic  \r1000\r  1-2-85  \r5\r";
  expected += recordBytes(1000, "1-2-85", "Oil \"5W-30\" synthetic", 5);
  keys += "A\"  , lead\"\r1000\r\"\"\r5\r";
  expected += recordBytes(1000, "", "  , lead", 5);
  app.terminal.type(passNotice).type(keys);
  app.run();
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(folder.read("TNVL1.DAT"), expected);
  for (int k = 1; k <= 15; ++k) {
    LogRecord record = recordOf(expected, k);
    expectCells(k + 5, 7, std::string(record.date()));
    expectCells(k + 5, 25, std::string(record.service()));
  }
  EXPECT_EQ(app.row(23), viewCommandRow23);
  EXPECT_TRUE(app.terminal.sounds.empty());
}

TEST_F(EveryByteTest, TypedServicesOfAnEditAreStoredExactlyCommasQuotesAndBlanksIncluded) {
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Van", "new log")}));
  std::string records;
  for (int k = 1; k <= 7; ++k)
    records += recordBytes(100.0f * static_cast<float>(k), "01-02-85", "Old", 1);
  folder.write("TNVL1.DAT", records);
  const std::string typed = typeableBytes();
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < typed.size(); i += 47) lines.push_back(typed.substr(i, 47));
  lines.push_back("  \"a, b\"  ");
  ASSERT_EQ(lines.size(), 7u);
  std::string keys = "M1\rE";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    keys += std::to_string(i + 1) + "\r   S" + lines[i] + "\r" + (i + 1 < lines.size() ? "Y" : "N");
  }
  app.terminal.type(passNotice).type(keys);
  app.run();
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  std::string expected;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    expected += recordBytes(100.0f * static_cast<float>(i + 1), "01-02-85", lines[i], 1);
  }
  EXPECT_EQ(folder.read("TNVL1.DAT"), expected);
  // The view comes back at the page whose fifth row is the last record edited.
  expectCells(6, 25, padded(lines[2], 47));
  expectCells(10, 25, padded(lines[6], 47));
  EXPECT_EQ(app.row(23), viewCommandRow23);
  EXPECT_TRUE(app.terminal.sounds.empty());
}

}  // namespace
}  // namespace tanvel::test
