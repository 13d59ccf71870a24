// The services-due test's rows.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "reports/ReportScreens.h"
#include "support/Expect.h"
#include "support/Harness.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {


// A result row: the preset in 29 columns, the date from column 30, the last mileage
// from 43 and the average from 57 (each a plain number and its blank), the mark at 67.
std::string resultRow(std::string_view preset, std::string_view date, std::string_view lastMileage,
                      std::string_view average, bool due) {
  std::string row = padded(padded(preset, 29) + std::string(date), 42) + std::string(lastMileage) + " ";
  row = padded(row, 56) + std::string(average) + " ";
  if (due) row = padded(row, 66) + "\xFB";
  return padded(row, 80);
}

std::string endMark() {
  std::string record = recordBytes(99999, "12-31-99", "Oil and filter", 1);
  record[LogRecord::serviceOffset] = '\0';
  return record;
}

const std::array<std::string, 10> presets = {
    "Oil and filter", "Brakes checked", "Tires rotated",  "Spark plugs   ", "Air filter    ",
    "",               "oil and filter", "Oil and filter ", "Coolant flush ", "Wipers",
};

class ServicesDueTest : public ::testing::Test {
 protected:
  TempFolder folder;
  AppRun app;

  // Log 1 open with these records and the presets in the table and on the keys, as the
  // log view leaves them for the utilities.
  void openLog(const std::vector<std::string>& records,
               const std::array<std::string, 10>& table = presets) {
    openLog(app, records, table);
  }
  void openLog(AppRun& run, const std::vector<std::string>& records,
               const std::array<std::string, 10>& table = presets) {
    writeLog(folder, records);
    openLogFiles(run.session);
    for (int k = 1; k <= 10; ++k) {
      run.session.presets.entry(k) = table[static_cast<std::size_t>(k - 1)];
      run.console.bindKey(k, table[static_cast<std::size_t>(k - 1)]);
    }
  }
  // The test with this current mileage, to its end and the key that leaves it.
  void runTest(AppRun& run, std::string_view currentMileage) {
    run.terminal.type(currentMileage).type("\rx");
    EXPECT_EQ(run.step(Screen::servicesDue), Screen::utilitiesMenu);
    EXPECT_TRUE(run.terminal.keys.empty());
  }
};

TEST_F(ServicesDueTest, ALogWithoutRecordsShowsEveryPresetWithNoDateAndZeros) {
  openLog({});
  runTest(app, "5000");
  EXPECT_EQ(app.row(1), blanks(34) + "Test for services due" + blanks(25));
  EXPECT_EQ(app.row(2), blanks(80));
  EXPECT_EQ(app.row(3), padded(blanks(4) + "Enter current milage ---> 5000", 80));
  EXPECT_EQ(app.row(4), blanks(80));
  EXPECT_EQ(app.row(5), "SERVICE" + blanks(21) + "LAST DATE" + blanks(5) + "LAST MLGE" + blanks(5) +
                            "AVRG.     DUE ?" + blanks(9));
  EXPECT_EQ(app.row(6), blanks(80));
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(app.row(6 + k), resultRow(presets[static_cast<std::size_t>(k - 1)], "", " 0", " 0", false))
        << k << "\n" << app.snapshot();
  }
  for (int r : {17, 18, 19, 20, 21, 22, 24, 25}) EXPECT_EQ(app.row(r), blanks(80)) << r;
  EXPECT_EQ(app.row(23), padded(blanks(6) + "Press any key to return to the utilities menu ...", 80));
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(app.attr(r, c), 7) << r << "," << c;
  }
}

TEST_F(ServicesDueTest, WaitsForTheKeyBeforeLeaving) {
  openLog({});
  app.terminal.type("0\r");
  EXPECT_THROW(app.step(Screen::servicesDue), ScriptEnded);
  EXPECT_EQ(app.text(23, 7, 49), "Press any key to return to the utilities menu ...");
  for (const std::string& key : {keys::f(6), keys::esc, std::string(" ")}) {
    SCOPED_TRACE(key);
    AppRun run;
    openLog(run, {});
    run.terminal.type("0\r").press(key);
    EXPECT_EQ(run.step(Screen::servicesDue), Screen::utilitiesMenu);
  }
}

TEST_F(ServicesDueTest, EveryFigureStandsInItsColumn) {
  openLog({
      recordBytes(10000, "01-15-85", "Oil and filter", 20),
      recordBytes(12000, "03-02-85", "Brakes checked, pads", 90),
      recordBytes(13000, "06-30-85", "Oil and filter", 21),
  });
  runTest(app, "14600");
  EXPECT_EQ(app.row(7), "Oil and filter" + blanks(15) + "06-30-85" + blanks(5) + " 13000 " + blanks(7) +
                            " 1500 " + blanks(4) + "\xFB" + blanks(13))
      << app.snapshot();
  EXPECT_EQ(app.text(7, 30, 8), "06-30-85");
  EXPECT_EQ(app.text(7, 43, 7), " 13000 ");
  EXPECT_EQ(app.text(7, 57, 6), " 1500 ");
  EXPECT_EQ(app.bytes(7)[66], '\xFB');
  EXPECT_EQ(app.attr(7, 67), 7);
  EXPECT_EQ(app.row(8), resultRow("Brakes checked", "03-02-85", " 12000", " 0", false));
}

struct HistoryCase {
  const char* name;
  std::vector<std::string> records;
  const char* currentMileage;
  std::string expectedRow;  // the row of the first preset, "Oil and filter"
};

TEST_F(ServicesDueTest, AverageIntervalAndDueMarkFollowTheMatchesInRecordOrder) {
  auto oil = [](float mileage, const char* date) {
    return recordBytes(mileage, date, "Oil and filter", 25);
  };
  auto other = [](float mileage) { return recordBytes(mileage, "02-02-85", "Wipers", 5); };
  std::string undated = oil(10000, "01-01-85");
  undated.replace(LogRecord::dateOffset, LogRecord::dateWidth, LogRecord::dateWidth, '\0');
  const std::string preset = "Oil and filter";
  const std::vector<HistoryCase> cases = {
      {"one match: average 0, never due", {oil(10000, "01-01-85")}, "99999",
       resultRow(preset, "01-01-85", " 10000", " 0", false)},
      {"3000 over two matches: due above 1500", {oil(10000, "01-01-85"), oil(13000, "06-01-85")}, "14600",
       resultRow(preset, "06-01-85", " 13000", " 1500", true)},
      {"exactly the average past the last is not due", {oil(10000, "01-01-85"), oil(13000, "06-01-85")},
       "14500", resultRow(preset, "06-01-85", " 13000", " 1500", false)},
      {"three matches divide by three",
       {oil(10000, "01-01-85"), oil(13000, "06-01-85"), oil(16000, "12-01-85")}, "18001",
       resultRow(preset, "12-01-85", " 16000", " 2000", true)},
      {"the whole part of 150.5", {oil(10000, "01-01-85"), oil(10301, "02-01-85")}, "10452",
       resultRow(preset, "02-01-85", " 10301", " 150", true)},
      {"a current mileage below the last", {oil(10000, "01-01-85"), oil(13000, "06-01-85")}, "9000",
       resultRow(preset, "06-01-85", " 13000", " 1500", false)},
      {"other services between the matches are passed over",
       {other(500), oil(10000, "01-01-85"), other(11000), other(12000), oil(13000, "06-01-85"), other(14000)},
       "14600", resultRow(preset, "06-01-85", " 13000", " 1500", true)},
      {"out of date order: first and last by record number",
       {oil(16000, "12-01-85"), oil(10000, "01-01-85")}, "50000",
       resultRow(preset, "01-01-85", " 10000", "-3000", false)},
      {"the end mark hides the matches after it",
       {oil(10000, "01-01-85"), endMark(), oil(13000, "06-01-85")}, "99999",
       resultRow(preset, "01-01-85", " 10000", " 0", false)},
      {"a never-written record ends the scan",
       {oil(10000, "01-01-85"), std::string(128, '\0'), oil(13000, "06-01-85")}, "99999",
       resultRow(preset, "01-01-85", " 10000", " 0", false)},
      {"a date beginning with a zero byte does not end it",
       {undated, oil(13000, "06-01-85")}, "14600",
       resultRow(preset, "06-01-85", " 13000", " 1500", true)},
      {"the date exactly as stored", {oil(10000, "1-5-85"), oil(11000, "1-15-85")}, "0",
       resultRow(preset, "1-15-85 ", " 11000", " 500", false)},
      {"a service that goes on after the 14 characters matches",
       {recordBytes(10000, "01-01-85", "Oil and filter, 5 quarts 10W30", 30), oil(12000, "03-01-85")}, "13001",
       resultRow(preset, "03-01-85", " 12000", " 1000", true)},
      {"a difference beyond the largest single", {oil(-1e38f, "01-01-85"), oil(1e38f, "01-02-85")}, "0",
       resultRow(preset, "01-02-85", " 1E+38", " 8.507059E+37", false)},
      {"a fractional average is cut down", {oil(0.5f, "01-01-85"), oil(3.25f, "01-02-85")}, "100",
       resultRow(preset, "01-02-85", " 3.25", " 1", true)},
  };
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    AppRun run;
    openLog(run, c.records);
    runTest(run, c.currentMileage);
    EXPECT_EQ(run.row(7), c.expectedRow) << run.snapshot();
  }
}

TEST_F(ServicesDueTest, APresetMatchesOnlyAsTheWholeFirst14CharactersInTheSameCase) {
  openLog({
      recordBytes(1000, "01-01-85", "Tires rotated and balanced", 40),
      recordBytes(2000, "02-01-85", "Tires rotated", 40),
      recordBytes(3000, "03-01-85", "Spark plugs", 60),
      recordBytes(4000, "04-01-85", "OIL AND FILTER", 25),
      recordBytes(5000, "05-01-85", "", 0),
      recordBytes(6000, "06-01-85", "Coolant flush", 70),
  });
  runTest(app, "0");
  EXPECT_EQ(app.row(9), resultRow("Tires rotated", "", " 0", " 0", false)) << "13 characters match nothing";
  EXPECT_EQ(app.row(10), resultRow("Spark plugs", "03-01-85", " 3000", " 0", false))
      << "the blanks that fill out the service count";
  EXPECT_EQ(app.row(7), resultRow("Oil and filter", "", " 0", " 0", false)) << "case matters";
  EXPECT_EQ(app.row(13), resultRow("oil and filter", "", " 0", " 0", false));
  EXPECT_EQ(app.row(14), resultRow("Oil and filter", "", " 0", " 0", false)) << "15 characters";
  EXPECT_EQ(app.row(12), resultRow("", "", " 0", " 0", false)) << "an empty preset";
  EXPECT_EQ(app.row(15), resultRow("Coolant flush", "06-01-85", " 6000", " 0", false));
  EXPECT_EQ(app.row(16), resultRow("Wipers", "", " 0", " 0", false));
}

TEST_F(ServicesDueTest, ALongPresetIsCutTo29ColumnsAndAWideFigurePushesTheRowOn) {
  std::array<std::string, 10> table = presets;
  table[0] = "Transmission fluid and filter changed";
  table[1] = "Brakes checked";
  openLog({recordBytes(12345678, "01-01-85", "Brakes checked", 90)}, table);
  runTest(app, "0");
  EXPECT_EQ(app.row(7), resultRow("Transmission fluid and filter", "", " 0", " 0", false));
  // A mileage of eight digits takes the exponent form and ends at column 56, so the next
  // zone is on the following row.
  EXPECT_EQ(app.row(8), padded(padded("Brakes checked", 29) + "01-01-85" + blanks(5) + " 1.234568E+07 ", 80));
  EXPECT_EQ(app.row(9), padded(" 0 ", 80));
  EXPECT_EQ(app.row(10), resultRow("Tires rotated", "", " 0", " 0", false));
  EXPECT_EQ(app.row(17), resultRow("Wipers", "", " 0", " 0", false));
}

TEST_F(ServicesDueTest, MatchesOnBothSidesOfAReadBlockEdgeAllCount) {
  std::vector<std::string> records;
  for (int n = 1; n <= 1030; ++n) {
    bool oil = n == 1 || n == 512 || n == 513 || n == 1024 || n == 1025 || n == 1030;
    records.push_back(recordBytes(static_cast<float>(n) * 10, oil ? "01-01-85" : "02-02-85",
                                  oil ? "Oil and filter" : "Wipers", 1));
  }
  records.push_back(endMark());
  records.push_back(recordBytes(20000, "03-03-85", "Oil and filter", 1));
  openLog(records);
  runTest(app, "12000");
  // (10300 - 10) / 6 = 1715
  EXPECT_EQ(app.row(7), resultRow("Oil and filter", "01-01-85", " 10300", " 1715", false)) << app.snapshot();
}

TEST_F(ServicesDueTest, AFullLogFailsAsReadingPastRecord32767Does) {
  std::string full;
  full.reserve(32767 * 128);
  for (int n = 1; n <= 32767; ++n) full += recordBytes(static_cast<float>(n), "01-01-85", "Wipers", 1);
  std::array<std::string, 10> table = presets;
  table[9] = "Wipers        ";
  openLog({full}, table);
  app.terminal.type("0\rx");
  EXPECT_FAILURE(6, app.step(Screen::servicesDue));

  // With the last addressable record free the test ends normally.
  AppRun run;
  openLog(run, {full.substr(0, 32766 * 128)}, table);
  runTest(run, "0");
  // (32766 - 1) / 32766 = 0.99997 gives 0
  EXPECT_EQ(run.row(16), resultRow("Wipers", "01-01-85", " 32766", " 0", false));
}

TEST_F(ServicesDueTest, AReadFailureIsLeftToTheErrorScreen) {
  openLog({recordBytes(1000, "01-01-85", "Oil and filter", 1)});
  SysOverride sys;
  sys.failFrom(SysCall::pread, EIO);
  app.terminal.type("0\rx");
  EXPECT_FAILURE(72, app.step(Screen::servicesDue));
}

TEST_F(ServicesDueTest, RunsFromTheLogViewThroughTheMenu) {
  folder.write("tanstrg.dat", presetsFile(presets));
  writeLog(folder, {recordBytes(10000, "01-01-85", "Oil and filter", 1),
                   recordBytes(13000, "06-01-85", "Oil and filter", 1)});
  app.terminal.type(passNotice).type("M1\rU1\r14600\r");
  app.run();
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(app.row(7), resultRow("Oil and filter", "06-01-85", " 13000", " 1500", true)) << app.snapshot();
  EXPECT_EQ(app.row(8), resultRow("Brakes checked", "", " 0", " 0", false));
}

}  // namespace
}  // namespace tanvel::test
