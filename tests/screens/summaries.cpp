// The summaries: total cost, a year's cost and mileage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/ReportScreens.h"
#include "support/Expect.h"
#include "support/Harness.h"

namespace tanvel::test {
namespace {


std::string record(const char* date, float mileage, float cost = 0) {
  return recordBytes(mileage, date, "Oil and filter", cost);
}
// A record whose date begins with a zero byte: the end of the log for the year cost.
std::string undated(float mileage, float cost) {
  std::string bytes = recordBytes(mileage, "01-01-85", "Oil and filter", cost);
  bytes[LogRecord::dateOffset] = '\0';
  return bytes;
}
// Every addressable record in use, none of which ends any of the scans.
std::string fullLog() {
  std::string file;
  file.reserve(32767 * 128);
  for (int n = 1; n <= 32767; ++n) file += record("01-01-85", static_cast<float>(n) + 10, 1);
  return file;
}

class SummariesTest : public ::testing::Test {
 protected:
  TempFolder folder;
  AppRun app;

  // Log 1 open with these records, as the log view leaves it for the utilities.
  void openLog(AppRun& run, const std::vector<std::string>& records) {
    writeLog(folder, records);
    openLogFiles(run.session);
  }
  void openLog(const std::vector<std::string>& records) { openLog(app, records); }
};

// --- total cost

std::string totalRow(std::string_view masked) {
  return padded(blanks(9) + "Total cost for this vehicle is $" + std::string(masked), 80);
}

TEST_F(SummariesTest, TotalCostShowsTitleResultAndPromptInTheirPlaces) {
  openLog({record("01-15-85", 1000, 1234.5f)});
  app.terminal.type("x");
  EXPECT_EQ(app.step(Screen::totalCost), Screen::utilitiesMenu);
  EXPECT_EQ(app.row(2), padded(blanks(9) + " CALCULATING COST ", 80)) << app.snapshot();
  for (int c = 10; c <= 27; ++c) EXPECT_EQ(app.attr(2, c), 112) << c;
  EXPECT_EQ(app.attr(2, 28), 7);
  EXPECT_EQ(app.row(5), totalRow(" 1234.50"));
  EXPECT_EQ(app.row(20), padded(blanks(19) + "Press any key to return to Utilities menu ...", 80));
  for (int r : {1, 3, 4, 6, 19, 21, 24, 25}) EXPECT_EQ(app.row(r), blanks(80)) << r;
  EXPECT_EQ(app.attr(5, 42), 7);
}

TEST_F(SummariesTest, TotalCostWaitsForAnyKey) {
  openLog({});
  EXPECT_THROW(app.step(Screen::totalCost), ScriptEnded);
  EXPECT_EQ(app.row(5), totalRow("    0.00"));
  for (const std::string& key : {keys::f(3), std::string("n"), keys::enter}) {
    AppRun run;
    openLog(run, {});
    run.terminal.press(key);
    EXPECT_EQ(run.step(Screen::totalCost), Screen::utilitiesMenu);
  }
}

struct TotalCase {
  const char* name;
  std::vector<std::string> records;
  const char* masked;
};

TEST_F(SummariesTest, TotalCostSumsUntilTheFirstMileageBelowOne) {
  const std::vector<TotalCase> cases = {
      {"no records", {}, "    0.00"},
      {"mileage 0 ends the sum",
       {record("01-01-85", 1000, 10), record("02-01-85", 0, 40), record("03-01-85", 2000, 20)}, "   10.00"},
      {"a mileage of 0.5 ends it too",
       {record("01-01-85", 1000, 10), record("02-01-85", 0.5f, 40), record("03-01-85", 2000, 20)}, "   10.00"},
      {"a mileage of exactly 1 counts",
       {record("01-01-85", 1, 10), record("02-01-85", 1000, 40.25f)}, "   50.25"},
      {"a negative mileage ends it", {record("01-01-85", -5, 10), record("02-01-85", 1000, 40)}, "    0.00"},
      {"dates and services play no part",
       {record("", 1000, 10), undated(2000, 5), recordBytes(3000, "01-01-85", "", 1.5f)}, "   16.50"},
      {"negative costs are added", {record("01-01-85", 1000, 10), record("02-01-85", 1500, -25)}, "  -15.00"},
      {"a total too large for the mask",
       {record("01-01-85", 1000, 60000), record("02-01-85", 2000, 50000)}, "%110000.00"},
      {"a total beyond the largest single goes on from the largest",
       {record("01-01-85", 1000, 1e38f), record("02-01-85", 2000, 1e38f), record("03-01-85", 3000, -1e38f)},
       "% 7014.12E+34"},
  };
  for (const TotalCase& c : cases) {
    SCOPED_TRACE(c.name);
    AppRun run;
    openLog(run, c.records);
    run.terminal.type("x");
    EXPECT_EQ(run.step(Screen::totalCost), Screen::utilitiesMenu);
    EXPECT_EQ(run.row(5), totalRow(c.masked)) << run.snapshot();
  }
}

// --- cost for a year

std::string yearCostRow(std::string_view year, std::string_view masked) {
  return padded(blanks(24) + "Total cost for year `" + std::string(year) + "  is " + std::string(masked), 80);
}

TEST_F(SummariesTest, YearCostAsksAtColumn41AndShowsTheSumOnRow10) {
  openLog({record("01-15-85", 1000, 10), record("01-02-86", 2000, 40), record("06-30-85", 3000, 20)});
  app.terminal.type("85\r");
  EXPECT_THROW(app.step(Screen::yearCost), ScriptEnded);
  EXPECT_EQ(app.row(1), padded(blanks(24) + " COST FOR A SPECIFIC CALENDAR YEAR ", 80)) << app.snapshot();
  for (int c = 25; c <= 59; ++c) EXPECT_EQ(app.attr(1, c), 112) << c;
  EXPECT_EQ(app.attr(1, 60), 7);
  EXPECT_EQ(app.row(5), padded(blanks(14) + "Enter the year that you wish to sum ...", 80));
  EXPECT_EQ(app.row(7),
            padded(blanks(9) + "( enter the last two digits of the year only - eg. 1985 = 85 )", 80));
  EXPECT_EQ(app.row(8), padded(blanks(35) + "---> 85", 80));
  EXPECT_EQ(app.row(10), yearCostRow(" 85", "    $30.00"));
  EXPECT_EQ(app.row(15), padded(blanks(19) + "Calculate another years cost ? (press Y or N )", 80));
  for (int r : {2, 3, 4, 6, 9, 11, 14, 16, 24, 25}) EXPECT_EQ(app.row(r), blanks(80)) << r;
}

struct YearCostCase {
  const char* name;
  std::vector<std::string> records;
  const char* year;
  std::string expectedRow;
};

TEST_F(SummariesTest, YearCostSumsTheRecordsOfTheYearUpToTheFirstUndatedRecord) {
  const std::vector<std::string> mixed = {record("01-15-85", 1000, 10), record("01-02-86", 2000, 40),
                                          record("06-30-85", 3000, 20)};
  const std::vector<std::string> shortDates = {record("1-15-85", 1000, 10), record("1-5-85", 2000, 40),
                                               record("01-01-00", 3000, 2), record("06-30-05", 4000, 100)};
  const std::vector<YearCostCase> cases = {
      {"85 across an 86 record", mixed, "85", yearCostRow(" 85", "    $30.00")},
      {"86", mixed, "86", yearCostRow(" 86", "    $40.00")},
      {"1985 matches nothing", mixed, "1985", yearCostRow(" 1985", "     $0.00")},
      {"no records", {}, "85", yearCostRow(" 85", "     $0.00")},
      {"1-15-85 is year 5", shortDates, "5", yearCostRow(" 5", "   $110.00")},
      {"1-5-85 and 00 are year 0", shortDates, "0", yearCostRow(" 0", "    $42.00")},
      {"85 matches neither short date", shortDates, "85", yearCostRow(" 85", "     $0.00")},
      {"the first undated record ends the scan",
       {record("01-15-85", 1000, 10), undated(2000, 40), record("06-30-85", 3000, 20)}, "85",
       yearCostRow(" 85", "    $10.00")},
      {"a mileage of 0 does not end it", {record("01-15-85", 0, 10), record("06-30-85", 0, 20)}, "85",
       yearCostRow(" 85", "    $30.00")},
      {"an entered fraction matches nothing", mixed, "85.5", yearCostRow(" 85.5", "     $0.00")},
      {"a total too large for the mask",
       {record("01-15-85", 1000, 600000), record("06-30-85", 3000, 400000)}, "85",
       yearCostRow(" 85", "%$1000000.00")},
  };
  for (const YearCostCase& c : cases) {
    SCOPED_TRACE(c.name);
    AppRun run;
    openLog(run, c.records);
    run.terminal.type(c.year).type("\rN");
    EXPECT_EQ(run.step(Screen::yearCost), Screen::utilitiesMenu);
    EXPECT_EQ(run.row(10), c.expectedRow) << run.snapshot();
  }
}

// --- mileage for a year

std::string mileageRow(std::string_view year, std::string_view result) {
  return padded(blanks(4) + "Total milage for the calendar year of `" + std::string(year) + "  = " +
                    std::string(result) + " ",
                80);
}
const std::string noRecords = padded(blanks(4) + "No records for that calendar year ...", 80);

TEST_F(SummariesTest, YearMileageAsksAtColumn41AndShowsTheResultOnRow15) {
  openLog({record("01-15-85", 12000), record("06-30-85", 15000), record("01-02-86", 21000)});
  app.terminal.type("85\r");
  EXPECT_THROW(app.step(Screen::yearMileage), ScriptEnded);
  EXPECT_EQ(app.row(1), padded(blanks(20) + "SUM OF MILAGE - YEARLY OR TOTAL ", 80)) << app.snapshot();
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(app.attr(1, c), 7) << c;
  EXPECT_EQ(app.row(3), padded(blanks(9) + "Enter the calendar year you wish to calculate milage for ...", 80));
  EXPECT_EQ(app.row(4), padded(blanks(14) + "(enter last two digits only - ex. 1985 = 85)", 80));
  EXPECT_EQ(app.row(5), padded(blanks(35) + "---> 85", 80));
  EXPECT_EQ(app.row(15), mileageRow(" 85", " 3000"));
  EXPECT_EQ(app.row(20), padded(blanks(9) + "Calculate another years milage ? (press Y or N)", 80));
  for (int r : {2, 6, 7, 14, 16, 19, 21, 24, 25}) EXPECT_EQ(app.row(r), blanks(80)) << r;
  EXPECT_EQ(app.session.state.reopenFlag, 0) << "the found-first flag is cleared before the question";
}

struct MileageCase {
  const char* name;
  std::vector<std::string> records;
  const char* year;
  std::string expectedRow;
};

TEST_F(SummariesTest, YearMileageRunsFromTheYearsFirstRecordToTheLastBeforeALaterYear) {
  const std::vector<std::string> log = {record("06-01-84", 10000), record("01-15-85", 12000),
                                        record("05-20-85", 15000), record("11-30-85", 20000),
                                        record("03-01-86", 21000)};
  const std::vector<MileageCase> cases = {
      {"85", log, "85", mileageRow(" 85", " 8000")},
      {"the last year runs to the end of the records", log, "86", mileageRow(" 86", " 0")},
      {"a year with one record", log, "84", mileageRow(" 84", " 0")},
      {"before the first year", log, "83", noRecords},
      {"after the last year", log, "87", noRecords},
      {"between two logged years", {record("06-01-84", 10000), record("03-01-86", 21000)}, "85", noRecords},
      {"year 0", {record("1-5-85", 10000), record("01-01-00", 11000), record("06-01-85", 12000)}, "0",
       noRecords},
      {"no records", {}, "85", noRecords},
      {"1985 is no year of the log", log, "1985", noRecords},
      {"a first record of the year with mileage 0",
       {record("01-15-85", 0), record("05-20-85", 15000), record("03-01-86", 21000)}, "85", noRecords},
      {"a record of year 0 after the first of the year ends the scan",
       {record("01-15-85", 12000), record("05-20-85", 15000), record("1-5-85", 16000), record("11-30-85", 20000)},
       "85", mileageRow(" 85", " 3000")},
      {"a record of an earlier year does not end it",
       {record("01-15-85", 12000), record("12-01-84", 13000), record("11-30-85", 20000), record("03-01-86", 1)},
       "85", mileageRow(" 85", " 8000")},
      {"the last mileage is the record's before the later year, whatever its year",
       {record("01-15-85", 12000), record("12-01-84", 19000), record("03-01-86", 21000)}, "85",
       mileageRow(" 85", " 7000")},
      {"a later mileage below the first gives a negative result",
       {record("01-15-85", 12000), record("11-30-85", 9000), record("03-01-86", 21000)}, "85",
       mileageRow(" 85", "-3000")},
      {"a difference beyond the largest single",
       {record("01-15-85", -1e38f), record("11-30-85", 1e38f), record("03-01-86", 21000)}, "85",
       mileageRow(" 85", " 1.701412E+38")},
      {"a short date of year 5",
       {record("1-15-85", 12000), record("3-15-85", 14500), record("1-15-86", 15000)}, "5",
       mileageRow(" 5", " 2500")},
  };
  for (const MileageCase& c : cases) {
    SCOPED_TRACE(c.name);
    AppRun run;
    openLog(run, c.records);
    run.terminal.type(c.year).type("\rn");
    EXPECT_EQ(run.step(Screen::yearMileage), Screen::utilitiesMenu);
    EXPECT_EQ(run.row(15), c.expectedRow) << run.snapshot();
    EXPECT_EQ(run.session.state.reopenFlag, 0);
  }
}

// --- the another-year question and the end of the log

TEST_F(SummariesTest, AnotherYearTakesYOrNInEitherCaseAndIgnoresOtherKeys) {
  struct Answer {
    const char* keys;
    Screen next;
  };
  for (Screen utility : {Screen::yearCost, Screen::yearMileage}) {
    for (const Answer& a : {Answer{"Y", utility}, Answer{"y", utility}, Answer{"N", Screen::utilitiesMenu},
                            Answer{"n", Screen::utilitiesMenu}, Answer{"x \r0qY", utility},
                            Answer{"m1N", Screen::utilitiesMenu}}) {
      SCOPED_TRACE(std::string(screenName(utility)) + " " + a.keys);
      AppRun run;
      openLog(run, {record("01-15-85", 12000, 10), record("01-02-86", 13000, 20)});
      run.terminal.type("85\r").type(a.keys);
      EXPECT_EQ(run.step(utility), a.next);
      EXPECT_TRUE(run.terminal.keys.empty());
    }
  }
  // Y starts afresh: a cleared screen, a new entry and new working values.
  openLog({record("01-15-85", 12000, 10), record("01-02-86", 13000, 20)});
  app.terminal.type("85\rY86\r");
  EXPECT_EQ(app.step(Screen::yearMileage), Screen::yearMileage);
  EXPECT_THROW(app.step(Screen::yearMileage), ScriptEnded);
  EXPECT_EQ(app.row(5), padded(blanks(35) + "---> 86", 80)) << app.snapshot();
  EXPECT_EQ(app.row(15), mileageRow(" 86", " 0"));
}

TEST_F(SummariesTest, AScanPastRecord32767FailsAsReadingRecord32768Does) {
  writeLog(folder, {fullLog()});
  struct FullCase {
    Screen utility;
    const char* keys;
  };
  for (const FullCase& c : {FullCase{Screen::totalCost, "x"}, FullCase{Screen::yearCost, "85\rN"},
                            FullCase{Screen::yearMileage, "85\rN"}}) {
    SCOPED_TRACE(screenName(c.utility));
    AppRun run;
    openLogFiles(run.session);
    run.terminal.type(c.keys);
    EXPECT_FAILURE(6, run.step(c.utility));
  }
  // The same log with its last record free ends normally.
  std::string file = fullLog();
  file.resize(32766 * 128);
  folder.write("TNVL1.DAT", file);
  AppRun run;
  openLogFiles(run.session);
  run.terminal.type("85\rN");
  EXPECT_EQ(run.step(Screen::yearMileage), Screen::utilitiesMenu);
  EXPECT_EQ(run.row(15), mileageRow(" 85", " 32765"));
}

TEST_F(SummariesTest, EachSummaryRunsFromTheMenuOfTheLogView) {
  folder.write("tanstrg.dat", emptyPresetsFile());
  writeLog(folder, {record("01-15-85", 12000, 10), record("06-30-85", 15000, 20),
                   record("01-02-86", 21000, 40)});
  app.terminal.type(passNotice).type("M1\rU2\rx3\r85\rn4\r85\r");
  app.run();
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(app.row(15), mileageRow(" 85", " 3000")) << app.snapshot();
  EXPECT_EQ(app.session.state.reopenFlag, 0);
}

}  // namespace
}  // namespace tanvel::test
