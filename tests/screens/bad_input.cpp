#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/Format.h"
#include "console/Cp437.h"
#include "data/LogRecord.h"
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

std::string without(std::string set, char c) {
  set.erase(std::remove(set.begin(), set.end(), c), set.end());
  return set;
}

void emptyFolder(const TempFolder& folder) {
  for (const std::string& name : folder.names()) std::remove(name.c_str());
}

// The code the error screen shows, or 0 when it is not up.
int errorCode(const AppRun& app) {
  const std::string head = "The following error ( #";
  std::string row = app.row(1);
  if (row.rfind(head, 0) != 0) return 0;
  return std::atoi(row.c_str() + head.size());
}

bool blankOrZero(char c) { return c == ' ' || c == '\0'; }

const std::string mainCommandRow23 = "      M = Main progrgam" + blanks(5) + "   A = Add new log" +
                                     blanks(10) + "I = Initialize logs" + blanks(5);
const std::string mainCommandRow24 = blanks(12) + "Q= quit program     D = Delete log" + blanks(34);
const std::string viewCommandRow23 =
    " N= next page   P= previous page   A= add new record   E= edit exsisting record ";
const std::string viewCommandRow24 =
    "    J= jump to record   U= utilities   X= exit to car list   Q= quit program" + blanks(4);

// A generator of its own (splitmix64), so that each seed gives the same files everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
  char byte() { return static_cast<char>(next() & 0xFF); }
  std::string bytes(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += byte();
    return out;
  }
  // A few bytes of the text replaced at random places.
  void damage(std::string& text, std::size_t times) {
    for (std::size_t i = 0; i < times && !text.empty(); ++i) text[below(text.size())] = byte();
  }

 private:
  std::uint64_t state_;
};

// ---------------------------------------------------------------- random files

// Random directories: bytes of any kind, slots as the program writes them and then
// damaged, and mostly empty files with a few bytes set.
std::string randomDirectory(Random& random) {
  switch (random.below(3)) {
    case 0:
      return random.bytes(random.below(1400));
    case 1: {
      std::string file;
      std::size_t slots = random.below(22);
      for (std::size_t n = 1; n <= slots; ++n) {
        if (random.chance(10)) {
          file += zeros(68);
          continue;
        }
        const std::string lastEntries[] = {"new log", "03-07-1985", "", random.bytes(10)};
        std::string name = random.chance(30) ? random.bytes(55) : "Car " + std::to_string(n);
        file += slotBytes(static_cast<int>(n), name, lastEntries[random.below(4)]);
      }
      file.resize(
          random.chance(50) ? (file.size() + 127) / 128 * 128 : random.below(file.size() + 1),
          '\0');
      random.damage(file, random.below(8));
      return file;
    }
    default: {
      std::string file = zeros(random.below(12) * 128);
      random.damage(file, random.below(6));
      return file;
    }
  }
}

// Fourteen characters each, so that they can match the records' services.
const std::array<std::string, 10> servicePresets = {
    padded("Oil change", 14),    padded("Oil filter", 14), padded("Air filter", 14),
    padded("Tires rotated", 14), padded("Brake pads", 14), padded("Spark plugs", 14),
    padded("Battery", 14),       padded("Wipers", 14),     padded("Coolant flush", 14),
    padded("Inspection", 14)};

std::string randomDate(Random& random) {
  char text[16];
  if (random.chance(20)) {
    std::snprintf(text, sizeof text, "%d-%d-%02d", static_cast<int>(1 + random.below(12)),
                  static_cast<int>(1 + random.below(28)), static_cast<int>(80 + random.below(10)));
  } else {
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", static_cast<int>(1 + random.below(12)),
                  static_cast<int>(1 + random.below(28)), static_cast<int>(80 + random.below(10)));
  }
  return text;
}

// Random record files: bytes of any kind, or records of the program's layout whose
// fields, numbers and unused bytes are partly random, cut anywhere.
std::string randomRecords(Random& random) {
  if (random.chance(30)) return random.bytes(random.below(40 * 128 + 1));
  std::string file;
  std::size_t count = random.below(45);
  for (std::size_t k = 0; k < count; ++k) {
    if (random.chance(15)) {
      file += random.bytes(128);
      continue;
    }
    std::string date = random.chance(70) ? randomDate(random) : random.bytes(8);
    std::string service = random.chance(60)
                              ? servicePresets[random.below(10)] + random.bytes(random.below(34))
                              : random.bytes(random.below(48));
    float mileage = random.chance(10) ? 0.0f : static_cast<float>(random.below(250000));
    float cost = static_cast<float>(random.below(100000)) / 100.0f;
    std::string record = recordBytes(mileage, date, service, cost);
    if (random.chance(10)) record.replace(0, 4, random.bytes(4));
    if (random.chance(10)) record.replace(61, 4, random.bytes(4));
    if (random.chance(20)) record.replace(67, 61, random.bytes(61));
    file += record;
  }
  if (random.chance(20)) file.resize(random.below(file.size() + 1));
  return file;
}

// Random presets files: bytes of any kind, lines of quoted and unquoted items with
// random separators, and valid files of random texts.
std::string randomPresets(Random& random) {
  switch (random.below(3)) {
    case 0:
      return random.bytes(random.below(700));
    case 1: {
      const char* separators[] = {"\r\n", ",", "\r", "\n", " ", "\r\n\r\n", ""};
      std::string file;
      for (std::size_t i = random.below(16); i > 0; --i) {
        std::string text =
            random.bytes(random.chance(10) ? 200 + random.below(200) : random.below(20));
        file += random.chance(60) ? "\"" + text + "\"" : text;
        file += separators[random.below(7)];
      }
      return file;
    }
    default: {
      std::array<std::string, 10> entries;
      for (std::string& entry : entries) {
        entry = without(without(random.bytes(random.below(30)), '"'), '\0');
      }
      return presetsFile(entries);
    }
  }
}

class RandomFilesTest : public ::testing::Test {
 protected:
  TempFolder folder;

  void freshFolder(const std::string& presets) {
    emptyFolder(folder);
    folder.write("tanstrg.dat", presets);
  }
};

TEST_F(RandomFilesTest,
       ADirectoryOfRandomBytesIsListedAndSelectedByItsSlotsAndWrittenOnlyWhereACommandWrites) {
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random random(seed);
    freshFolder(emptyPresetsFile());
    const std::string directory = randomDirectory(random);
    folder.write("TANLIST.DAT", directory);
    const Files before = filesIn(folder.path());

    {
      AppRun app;
      app.terminal.type(passNotice);
      app.run();
      ASSERT_TRUE(app.scriptEnded) << app.snapshot();
      for (int n = 1; n <= 15; ++n) {
        std::string slot = slotOf(directory, n);
        ASSERT_EQ(cellsOf(app, n + 5, 3, 3), slot.substr(0, 3)) << n << "\n" << app.snapshot();
        ASSERT_EQ(cellsOf(app, n + 5, 6, 6), blanks(6)) << n;
        ASSERT_EQ(cellsOf(app, n + 5, 12, 55), slot.substr(3, 55)) << n << "\n" << app.snapshot();
        ASSERT_EQ(cellsOf(app, n + 5, 68, 10), slot.substr(58, 10)) << n << "\n" << app.snapshot();
      }
      EXPECT_EQ(app.row(21), "\xC8" + std::string(78, '\xCD') + "\xBC");
      EXPECT_EQ(app.row(23), mainCommandRow23);
      EXPECT_EQ(app.row(24), mainCommandRow24);
      EXPECT_EQ(app.screen().cursorRow(), 20);
      EXPECT_EQ(app.screen().cursorColumn(), 78);
      EXPECT_TRUE(app.terminal.sounds.empty());
    }
    EXPECT_EQ(filesIn(folder.path()), before) << "the listing wrote a file";

    int n = 1 + static_cast<int>(random.below(17));
    std::string slot = slotOf(directory, n);
    bool holdsLog = !blankOrZero(slot[58]);
    AppRun app;
    app.terminal.type(passNotice).type("M" + std::to_string(n) + "\rQ");
    app.run();
    Files expected = before;
    if (holdsLog) {
      EXPECT_EQ(app.status, exitQuit) << app.snapshot();
      // The log view creates the record file its number field names, and nothing else.
      std::string name = "TNVL";
      for (char c : slot.substr(0, 3)) {
        if (c >= '0' && c <= '9') name += c;
      }
      expected.emplace(name + ".DAT", "");
    } else {
      EXPECT_TRUE(app.scriptEnded) << app.snapshot();
      EXPECT_TRUE(noLogMessageShown(app)) << n;
    }
    EXPECT_EQ(filesIn(folder.path()), expected);

    // Add new log writes the first slot with neither a name nor a last entry; Delete
    // log blanks the name and last entry of its slot. Nothing else changes.
    int freeSlot = 1;
    while (!blankOrZero(slotOf(directory, freeSlot)[3]) ||
           !blankOrZero(slotOf(directory, freeSlot)[58])) {
      ++freeSlot;
    }
    folder.write("TANLIST.DAT", directory);
    AppRun add;
    add.terminal.type(passNotice).type("ANew van\rN");
    add.run();
    EXPECT_TRUE(add.scriptEnded) << add.snapshot();
    EXPECT_EQ(folder.read("TANLIST.DAT"),
              withSlot(directory, freeSlot, slotBytes(freeSlot, "New van", "new log")));

    folder.write("TANLIST.DAT", directory);
    AppRun del;
    del.terminal.type(passNotice).type("D" + std::to_string(n) + "\rY");
    del.run();
    EXPECT_TRUE(del.scriptEnded) << del.snapshot();
    EXPECT_EQ(folder.read("TANLIST.DAT"), withSlot(directory, n, slot.substr(0, 3) + blanks(65)));
  }
}

// The rows of one page as the view writes them, when every number fits its mask.
bool pageFits(const std::string& records, int first) {
  for (int k = first; k < first + 15; ++k) {
    LogRecord record = recordOf(records, k);
    if (formatMask("######", record.mileage()).size() != 6 ||
        formatMask("###.##", record.cost()).size() != 6) {
      return false;
    }
  }
  return true;
}

TEST_F(RandomFilesTest,
       ARecordFileOfRandomBytesGoesThroughTheViewTheReportsAndThePrintAndTakesAnAddition) {
  const std::string logName = padded("Random log", 55);
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random random(seed + 1000);
    freshFolder(presetsFile(servicePresets));
    folder.write("TANLIST.DAT", directoryFile({slotBytes(1, logName, "new log")}));
    const std::string records = randomRecords(random);
    folder.write("TNVL1.DAT", records);
    const Files before = filesIn(folder.path());

    {  // the first page
      AppRun app;
      app.terminal.type(passNotice).type("M1\r");
      app.run();
      ASSERT_TRUE(app.scriptEnded) << app.snapshot();
      if (pageFits(records, 1)) {
        for (int k = 1; k <= 15; ++k) {
          LogRecord record = recordOf(records, k);
          ASSERT_EQ(cellsOf(app, k + 5, 7, 8), record.date()) << k << "\n" << app.snapshot();
          ASSERT_EQ(cellsOf(app, k + 5, 25, 47), record.service()) << k << "\n" << app.snapshot();
        }
      }
      // Rows that run on leave their tail in the columns the command lines do not write.
      EXPECT_EQ(app.text(23, 2, 78), viewCommandRow23.substr(1, 78)) << app.snapshot();
      EXPECT_EQ(app.text(24, 5, 72), viewCommandRow24.substr(4, 72));
      EXPECT_EQ(filesIn(folder.path()), before);
    }

    const std::string mileage = std::to_string(random.below(300000));
    {  // the services-due list: each preset with the date of its last match
      AppRun app;
      app.terminal.type(passNotice).type("M1\rU1\r" + mileage + "\r");
      app.run();
      ASSERT_TRUE(app.scriptEnded) << app.snapshot();
      const std::array<LastMatch, 10> last = lastMatches(records, servicePresets);
      bool rowsInPlace = true;  // a mileage in exponent form pushes the average to the next row
      for (const LastMatch& m : last) rowsInPlace = rowsInPlace && plainNumber(m.mileage).size() <= 12;
      if (rowsInPlace) {
        for (std::size_t p = 0; p < 10; ++p) {
          int row = 7 + static_cast<int>(p);
          ASSERT_EQ(cellsOf(app, row, 1, 29), padded(servicePresets[p], 29)) << p << "\n"
                                                                             << app.snapshot();
          ASSERT_EQ(cellsOf(app, row, 30, 8), last[p].date.empty() ? blanks(8) : last[p].date)
              << p << "\n"
              << app.snapshot();
        }
      }
      EXPECT_EQ(filesIn(folder.path()), before);
    }

    // The whole journey: pages, a jump, every report, the printed log, back and quit.
    const int printed = printedRecords(records);
    AppRun app;
    app.terminal.type(passNotice)
        .type("M1\rNNPJ" + std::to_string(1 + random.below(60)) + "\r")
        .type("U1\r" + mileage + "\rx")
        .type("2\rx")
        .type("3\r" + std::to_string(80 + random.below(12)) + "\rN")
        .type("4\r" + std::to_string(80 + random.below(12)) + "\rN")
        .type("5\rx");
    for (int i = 0; i <= printed; ++i) app.terminal.idle();  // one key test before each record
    app.terminal.type("0\rQ");
    EXPECT_EQ(app.run(), exitQuit) << app.snapshot();
    EXPECT_EQ(filesIn(folder.path()), before);
    ASSERT_EQ(app.printer.jobs.size(), 1u);
    const std::string& job = app.printer.jobs[0];
    std::string expected = printedHeadings(logName);
    ASSERT_EQ(job.substr(0, expected.size()), expected);
    bool fits = true;
    for (int k = 1; k <= printed; ++k) {
      LogRecord record = recordOf(records, k);
      fits = fits && formatMask("######", record.mileage()).size() == 6 &&
             formatMask("#####.##", record.cost()).size() == 8;
      expected += printedLine(k, record);
    }
    if (fits) {
      EXPECT_EQ(job, expected);
    }

    // An addition writes the first free record, keeping its unused bytes as read, and
    // the stamp; nothing else.
    int freeRecord = 1;
    while (recordOf(records, freeRecord).date()[0] != '\0') ++freeRecord;
    AppRun add;
    add.terminal.type(passNotice).type("M1\rAOil\r1000\r01-02-85\r5\rQ");
    EXPECT_EQ(add.run(), exitQuit) << add.snapshot();
    LogRecord record = recordOf(records, freeRecord);
    record.setMileage(1000);
    record.setDate("01-02-85");
    record.setService("Oil");
    record.setCost(5);
    EXPECT_EQ(folder.read("TNVL1.DAT"),
              written(records, static_cast<std::size_t>(freeRecord - 1) * 128,
                      std::string_view(record.bytes.data(), 128)));
    EXPECT_EQ(folder.read("TANLIST.DAT"), directoryFile({slotBytes(1, logName, "03-07-1985")}));
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"TANLIST.DAT", "TNVL1.DAT", "tanstrg.dat"}));
  }
}

TEST_F(RandomFilesTest, APresetsFileOfRandomBytesIsReadAtStartUpOrEndsWithInputPastEnd) {
  const std::string directory = directoryFile({slotBytes(1, "Van", "new log")});
  const std::string records = recordBytes(10000, "01-15-85", "Oil change", 25) +
                              recordBytes(13000, "06-30-85", "Oil change", 27.5f);
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random random(seed + 2000);
    freshFolder(randomPresets(random));
    folder.write("TANLIST.DAT", directory);
    folder.write("TNVL1.DAT", records);
    const Files before = filesIn(folder.path());

    AppRun app;
    app.terminal.type(passNotice).type("Q");
    int status = app.run();
    EXPECT_EQ(filesIn(folder.path()), before);
    if (status == exitFatal) {
      EXPECT_EQ(app.text(17, 1, 14), "Input past end") << app.snapshot();
      continue;
    }
    ASSERT_EQ(status, exitQuit) << app.snapshot();

    {  // the ten texts in the services-due list, through its 29-column mask
      AppRun due;
      due.terminal.type(passNotice).type("M1\rU1\r20000\r");
      due.run();
      ASSERT_TRUE(due.scriptEnded) << due.snapshot();
      for (int k = 1; k <= 10; ++k) {
        ASSERT_EQ(cellsOf(due, 6 + k, 1, 29), padded(due.session.presets.entry(k), 29))
            << k << "\n"
            << due.snapshot();
      }
    }
    {  // the presets list
      AppRun list;
      list.terminal.type(passNotice).type("M1\rU6\r");
      list.run();
      ASSERT_TRUE(list.scriptEnded) << list.snapshot();
      // A long text runs on over the rows below the list; the prompt is written over it.
      EXPECT_EQ(list.text(10, 5, 53), "Enter function key # to change (0 exits to menu) --> ")
          << list.snapshot();
    }
    EXPECT_EQ(filesIn(folder.path()), before);
  }
}

// ------------------------------------------------------------ every byte in names and services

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

// ---------------------------------------------------------------- numbers at every prompt

enum class Prompt {
  logNumber,
  deleteLog,
  jump,
  editNumber,
  mileage,
  cost,
  menu,
  currentMileage,
  yearCost,
  yearMileage,
  presetKey,
};

struct PromptInfo {
  Prompt prompt;
  const char* name;
  const char* text;    // the prompt as it is written again after "?Redo from start"
  std::string before;  // the keys that lead to the prompt
  std::string after;   // the keys that follow the number
};

const std::vector<PromptInfo>& prompts() {
  static const std::vector<PromptInfo> all = {
      {Prompt::logNumber, "log number", "Enter the log number you wish to review or alter --> ",
       "M", "\r"},
      {Prompt::deleteLog, "delete log", " --> ", "D", "\rY"},
      {Prompt::jump, "jump", " ", "M1\rJ", "\r"},
      {Prompt::editNumber, "edit record #", "Enter record # to edit --> ", "M1\rE", "\rS9\rN"},
      {Prompt::mileage, "mileage", "Enter the milage ...", "M1\rAOil\r", "\r01-02-85\r1\r"},
      {Prompt::cost, "cost", "Enter cost ...? ", "M1\rAOil\r5\r01-02-85\r", "\r"},
      {Prompt::menu, "menu", "Enter number for desired utility function --> ", "M1\rU", "\r"},
      {Prompt::currentMileage, "current mileage", "Enter current milage ---> ", "M1\rU1\r", "\r"},
      {Prompt::yearCost, "year (cost)", "", "M1\rU3\r", "\r"},
      {Prompt::yearMileage, "year (mileage)", "", "M1\rU4\r", "\r"},
      {Prompt::presetKey, "preset key", "Enter function key # to change (0 exits to menu) --> ",
       "M1\rU6\r", "\rOil\r"},
  };
  return all;
}

const PromptInfo& infoOf(Prompt prompt) {
  for (const PromptInfo& info : prompts()) {
    if (info.prompt == prompt) return info;
  }
  throw std::logic_error("no such prompt");
}

// Five records of log 1 for the reports: oil changes at 10000 and 13000 (an average
// interval of 1500), costs of year 85 summing to 30.50, year 85 driven from 12000 to 20000.
std::string reportRecords() {
  return recordBytes(10000, "06-30-84", padded("Oil change", 14), 5) +
         recordBytes(12000, "01-15-85", "Tires", 10) +
         recordBytes(13000, "03-02-85", padded("Oil change", 14), 20) +
         recordBytes(20000, "11-30-85", "Brakes", 0.5f) +
         recordBytes(21000, "01-02-86", "Battery", 40);
}

std::string numbersDirectory() {
  std::vector<std::string> slots;
  for (int n = 1; n <= 16; ++n)
    slots.push_back(slotBytes(n, "Car " + std::to_string(n), "new log"));
  slots[1] = slotBytes(2, "", "");
  return directoryFile(slots);
}

std::string shortest(float value) {
  char buf[32];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// One run of the program up to a prompt, the typed line and what follows it, with a
// description of where the number went.
class PromptRun {
 public:
  PromptRun(Prompt prompt, const std::string& typed, bool finish = true) : info_(infoOf(prompt)) {
    folder.write("tanstrg.dat",
                 presetsFile({padded("Oil change", 14), "Tires", "", "", "", "", "", "", "", ""}));
    folder.write("TANLIST.DAT", numbersDirectory());
    folder.write("TNVL1.DAT", reportRecords());
    for (int n = 2; n <= 5; ++n) {
      folder.write("TNVL" + std::to_string(n) + ".DAT",
                   recordBytes(100, "01-01-85", "Log " + std::to_string(n), 1));
    }
    before = filesIn(folder.path());
    app.terminal.type(passNotice).type(info_.before + typed + (finish ? info_.after : "\r"));
    app.run();
  }

  std::string outcome();

  TempFolder folder;
  AppRun app;
  Files before;

 private:
  std::string changed(const std::string& what) {
    Files after = filesIn(folder.path());
    std::string differences;
    for (const auto& [name, bytes] : after) {
      if (!before.count(name))
        differences += " new " + name;
      else if (before.at(name) != bytes)
        differences += " changed " + name;
    }
    for (const auto& [name, bytes] : before) {
      if (!after.count(name)) differences += " gone " + name;
    }
    return differences == what ? "" : " (files:" + differences + ")";
  }

  const PromptInfo& info_;
};

std::string PromptRun::outcome() {
  if (app.status == exitErrorScreen)
    return "failure " + std::to_string(errorCode(app)) + changed("");
  if (!app.scriptEnded) return "ended with status " + std::to_string(app.status);
  switch (info_.prompt) {
    case Prompt::logNumber: {
      if (noLogMessageShown(app)) return "no log" + changed("");
      if (app.row(4).rfind("Rec#", 0) != 0) return "somewhere else\n" + app.snapshot();
      std::string n = trimmed(app.text(2, 29, 10));
      std::string file = "TNVL" + n + ".DAT";
      return "log " + n + changed(before.count(file) ? "" : " new " + file);
    }
    case Prompt::deleteLog: {
      std::string directory = folder.read("TANLIST.DAT");
      const std::string old = before.at("TANLIST.DAT");
      for (int n = 1; n <= 20; ++n) {
        std::string slot = slotOf(directory, n);
        std::string file = "TNVL" + std::to_string(n) + ".DAT";
        bool slotBlanked = slot != slotOf(old, n) && slot.substr(3) == blanks(65);
        bool fileGone = before.count(file) && !folder.exists(file);
        if (slotBlanked || fileGone) {
          return "deleted " + std::to_string(n) +
                 changed(std::string(slotBlanked ? " changed TANLIST.DAT" : "") +
                         (fileGone ? " gone " + file : ""));
        }
      }
      return "nothing deleted" + changed("");
    }
    case Prompt::jump: {
      if (app.row(24) != viewCommandRow24) return "somewhere else\n" + app.snapshot();
      // Rows of five-digit record numbers run on into the next row, so the page's first
      // record is read from where the page ended.
      int first = wholeNumber(app.session.state.pagePosition - 14);
      if (first + 14 < 10000) {
        EXPECT_EQ(app.text(6, 1, 4), formatMask("####", static_cast<float>(first)));
      }
      return "page from " + std::to_string(first) + changed("");
    }
    case Prompt::editNumber: {
      std::string now = folder.read("TNVL1.DAT");
      const std::string old = before.at("TNVL1.DAT");
      std::string edited;
      for (int k = 1; k <= static_cast<int>(std::max(now.size(), old.size()) / 128); ++k) {
        LogRecord was = recordOf(old, k), is = recordOf(now, k);
        if (was.bytes == is.bytes) continue;
        LogRecord expected = was;
        expected.setMileage(was.mileage());
        expected.setDate(was.date());
        expected.setService(was.service());
        expected.setCost(9);
        edited += (edited.empty() ? "" : ", ") + std::to_string(k) +
                  (expected.bytes == is.bytes ? "" : " (other bytes)");
      }
      return "edited " + edited + changed(" changed TANLIST.DAT changed TNVL1.DAT");
    }
    case Prompt::mileage:
    case Prompt::cost: {
      if (app.row(23) != viewCommandRow23) return "somewhere else\n" + app.snapshot();
      LogRecord record = recordOf(folder.read("TNVL1.DAT"), 6);
      float value = info_.prompt == Prompt::mileage ? record.mileage() : record.cost();
      return "stored " + shortest(value) + changed(" changed TANLIST.DAT changed TNVL1.DAT");
    }
    case Prompt::menu: {
      std::string c = changed("");
      if (app.text(1, 35, 21) == "Test for services due") return "services due" + c;
      if (app.text(2, 10, 18) == " CALCULATING COST ") return "total cost" + c;
      if (app.text(1, 25, 35) == " COST FOR A SPECIFIC CALENDAR YEAR ") return "year cost" + c;
      if (app.text(1, 21, 13) == "SUM OF MILAGE") return "year mileage" + c;
      if (app.text(1, 30, 19) == " Print log utility ") return "print" + c;
      if (app.text(1, 20, 32) == "Change ADD SERVICE function keys") return "presets" + c;
      if (app.row(4).rfind("Rec#", 0) == 0) return "log view" + c;
      if (app.text(2, 30, 14) == "UTILITIES MENU" && app.screen().cursorRow() == 22)
        return "asked again" + c;
      return "somewhere else\n" + app.snapshot();
    }
    case Prompt::currentMileage:
      return std::string(app.text(7, 67, 1) == "\xFB" ? "due" : "not due") + changed("");
    case Prompt::yearCost:
      return trimmed(app.text(10, 25, 56)) + changed("");
    case Prompt::yearMileage:
      return trimmed(app.text(15, 5, 76)) + changed("");
    case Prompt::presetKey: {
      if (app.text(2, 30, 14) == "UTILITIES MENU") return "menu" + changed("");
      std::string file = folder.read("tanstrg.dat");
      const std::string old = before.at("tanstrg.dat");
      for (int k = 1; k <= 10; ++k) {
        std::array<std::string, 10> entries = {padded("Oil change", 14), "Tires"};
        entries[static_cast<std::size_t>(k - 1)] = "~Oil";
        if (file == presetsFile(entries) && app.console.keyText(k) == "~Oil") {
          return "F" + std::to_string(k) + " changed" + changed(" changed tanstrg.dat");
        }
      }
      return "presets unchanged" + changed("");
    }
  }
  return "";
}

// The ways of typing the whole number n that number entry reads as n: blanks inside,
// a sign, a point, a trailing %, # or !, exponents with E and D in both cases, &H and &O.
std::vector<std::string> formsOf(int n) {
  std::string d = std::to_string(n);
  std::string spaced;
  for (char c : d) spaced += std::string(1, c) + " ";
  char hex[16], lowerHex[16], octal[16];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(n));
  std::snprintf(lowerHex, sizeof lowerHex, "%x", static_cast<unsigned>(n));
  std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(n));
  std::string e = std::to_string(d.size());
  return {d,
          "  " + d + "  ",
          " " + spaced,
          d.substr(0, 1) + "\n" + d.substr(1),
          "+" + d,
          "+ " + d,
          "0" + d,
          d + ".",
          d + ".000",
          d + "%",
          d + "#",
          d + "!",
          d + "0E-1",
          d + "0e-1",
          "." + d + "E" + e,
          "." + d + "e+" + e,
          d + "D0",
          d + "d0",
          d + "0D-1",
          "." + d + "d+" + e,
          d + "E",
          std::string("&H") + hex,
          std::string("&h") + lowerHex,
          std::string("&H0") + hex,
          std::string("&O") + octal,
          std::string("&o") + octal,
          "1,5\r" + d};  // refused, then asked again
}

struct NumberCase {
  Prompt prompt;
  std::string typed;
  std::string expected;
};

std::vector<NumberCase> acceptedCases() {
  std::vector<NumberCase> cases;
  auto forms = [&](Prompt p, int n, const std::string& expected) {
    for (const std::string& typed : formsOf(n)) cases.push_back({p, typed, expected});
  };
  auto add = [&](Prompt p, std::vector<std::pair<std::string, std::string>> rows) {
    for (auto& [typed, expected] : rows) cases.push_back({p, typed, expected});
  };
  const std::string costOf85 = "Total cost for year ` 85  is     $30.50";
  const std::string mileageOf85 = "Total milage for the calendar year of ` 85  =  8000";
  const std::string noRecords = "No records for that calendar year ...";

  forms(Prompt::logNumber, 3, "log 3");
  add(Prompt::logNumber,
      {{"2.5", "log 3"},        {"0.5", "log 1"},         {"1 6", "log 16"},
       {"&H10", "log 16"},      {"1.6E1", "log 16"},      {"2.4999", "no log"},
       {"2", "no log"},         {"17", "no log"},         {"32767", "no log"},
       {"", "failure 63"},      {"   ", "failure 63"},    {"-", "failure 63"},
       {"+", "failure 63"},     {"0.4", "failure 63"},    {"-0.4", "failure 63"},
       {"1E-30", "failure 63"}, {"-3", "failure 5"},      {"-0.5", "failure 5"},
       {"-&H3", "failure 5"},   {"32767.5", "failure 6"}, {"-32769", "failure 6"},
       {"1E38", "failure 6"}});
  forms(Prompt::deleteLog, 3, "deleted 3");
  add(Prompt::deleteLog, {{"2.5", "deleted 3"},
                          {"2.4", "deleted 2"},
                          {"17", "deleted 17"},
                          {"", "failure 63"},
                          {"0.4", "failure 63"},
                          {"-1", "failure 5"},
                          {"1E5", "failure 6"},
                          {"-1E38", "failure 6"}});
  forms(Prompt::jump, 7, "page from 7");
  add(Prompt::jump, {{"2.5", "page from 3"},
                     {"1.4", "page from 1"},
                     {"", "page from 1"},
                     {"0", "page from 1"},
                     {"-5", "page from 1"},
                     {"-1E38", "page from 1"},
                     {"32753", "page from 32753"},
                     {"32754", "failure 6"},
                     {"4E4", "failure 6"},
                     {"1E38", "failure 6"}});
  forms(Prompt::editNumber, 3, "edited 3");
  add(Prompt::editNumber, {{"2.5", "edited 3"},
                           {"40", "edited 40"},
                           {"", "failure 63"},
                           {"0.4", "failure 63"},
                           {"-1", "failure 5"},
                           {"-32768", "failure 5"},
                           {"4E4", "failure 6"},
                           {"32767.5", "failure 6"},
                           {"-32768.5", "failure 6"}});
  forms(Prompt::mileage, 12345, "stored 12345");
  add(Prompt::mileage, {{"", "stored 0"},
                        {"-", "stored 0"},
                        {"-5", "stored -5"},
                        {".5", "stored 0.5"},
                        {"12345.5", "stored 12345.5"},
                        {"0.1", "stored 0.1"},
                        {"1E38", "stored 1e+38"},
                        {"1.7E38", "stored 1.7e+38"},
                        {"-1e38", "stored -1e+38"},
                        {"3E-39", "stored 3e-39"},
                        {"1E-40", "stored 0"}});
  forms(Prompt::cost, 42, "stored 42");
  add(Prompt::cost, {{"", "stored 0"},
                     {"-12.5", "stored -12.5"},
                     {".01", "stored 0.01"},
                     {"999.995", "stored 999.995"},
                     {"1D38", "stored 1e+38"}});
  forms(Prompt::menu, 2, "total cost");
  add(Prompt::menu, {{"0", "log view"},
                     {"", "log view"},
                     {"-", "log view"},
                     {"-0", "log view"},
                     {"1", "services due"},
                     {"3", "year cost"},
                     {"4", "year mileage"},
                     {"5", "print"},
                     {"6", "presets"},
                     {"&H6", "presets"},
                     {"7", "asked again"},
                     {"6.5", "asked again"},
                     {"100", "asked again"},
                     {"1E38", "asked again"},
                     {"-1", "services due"},
                     {"0.5", "services due"},
                     {"2.5", "services due"},
                     {"-1E38", "services due"}});
  forms(Prompt::currentMileage, 14600, "due");
  add(Prompt::currentMileage, {{"14500", "not due"},
                               {"14500.5", "due"},
                               {"&H38A5", "due"},
                               {"1.45E4", "not due"},
                               {"", "not due"},
                               {"-14600", "not due"},
                               {"1E38", "due"}});
  forms(Prompt::yearCost, 85, costOf85);
  add(Prompt::yearCost, {{"84", "Total cost for year ` 84  is      $5.00"},
                         {"86", "Total cost for year ` 86  is     $40.00"},
                         {"1985", "Total cost for year ` 1985  is      $0.00"},
                         {"", "Total cost for year ` 0  is      $0.00"},
                         {"-85", "Total cost for year `-85  is      $0.00"},
                         {"85.5", "Total cost for year ` 85.5  is      $0.00"}});
  forms(Prompt::yearMileage, 85, mileageOf85);
  add(Prompt::yearMileage, {{"84", "Total milage for the calendar year of ` 84  =  0"},
                            {"86", "Total milage for the calendar year of ` 86  =  0"},
                            {"83", noRecords},
                            {"87", noRecords},
                            {"1985", noRecords},
                            {"", noRecords}});
  forms(Prompt::presetKey, 3, "F3 changed");
  add(Prompt::presetKey, {{"2.4", "F2 changed"},
                          {"2.5", "F3 changed"},
                          {"&HA", "F10 changed"},
                          {"1E1", "F10 changed"},
                          {"", "menu"},
                          {"0", "menu"},
                          {"-", "menu"},
                          {"-0", "menu"},
                          {"0.4", "failure 5"},
                          {"11", "failure 5"},
                          {"10.5", "failure 5"},
                          {"-1", "failure 5"},
                          {"40000", "failure 6"},
                          {"1E38", "failure 6"}});
  return cases;
}

std::string printable(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
  return "\"" + out + "\"";
}

TEST(NumberFormsTest, AcceptedFormsGoWhereTheNumberSays) {
  for (const NumberCase& c : acceptedCases()) {
    SCOPED_TRACE(std::string(infoOf(c.prompt).name) + " " + printable(c.typed));
    PromptRun run(c.prompt, c.typed);
    EXPECT_EQ(run.outcome(), c.expected);
  }
}

// Refused at every prompt: letters, commas, a second point, text after a trailing
// sign, and numbers beyond the single-precision range.
struct RefusedForm {
  const char* typed;
  bool overflow;
};
constexpr RefusedForm refusedForms[] = {
    {"3a", false},
    {"a", false},
    {"1,5", false},
    {"1.2.3", false},
    {"3%x", false},
    {"3%%", false},
    {"3!5", false},
    {"3 -", false},
    {"3e5x", false},
    {"&H1G", false},
    {"&O8", false},
    {"$3", false},
    {"1E39", true},
    {"-1e39", true},
    {"1D39", true},
    {"&HFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", true},
    {"340000000000000000000000000000000000000", true},
};

TEST(NumberFormsTest, RefusedFormsAskAgainWithRedoFromStartAtEveryPrompt) {
  for (const PromptInfo& info : prompts()) {
    for (const RefusedForm& form : refusedForms) {
      SCOPED_TRACE(std::string(info.name) + " " + printable(form.typed));
      PromptRun run(info.prompt, form.typed, false);
      ASSERT_TRUE(run.app.scriptEnded) << run.app.snapshot();
      int redo = 0;
      for (int r = 1; r <= 24; ++r) {
        if (run.app.text(r, 1, 16) == "?Redo from start") {
          EXPECT_EQ(redo, 0) << "asked twice\n" << run.app.snapshot();
          redo = r;
        }
      }
      ASSERT_NE(redo, 0) << run.app.snapshot();
      EXPECT_EQ(run.app.text(redo - 1, 1, 8) == "Overflow", form.overflow) << run.app.snapshot();
      std::string prompt = info.text;
      EXPECT_EQ(run.app.text(redo + 1, 1, static_cast<int>(prompt.size())), prompt)
          << run.app.snapshot();
      EXPECT_EQ(run.app.screen().cursorRow(), redo + 1);
      EXPECT_EQ(run.app.screen().cursorColumn(), static_cast<int>(prompt.size()) + 1);
      EXPECT_EQ(filesIn(run.folder.path()), run.before);
    }
  }
}

}  // namespace
}  // namespace tanvel::test
