// The printed log, line for line as the printer receives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/ReportScreens.h"
#include "support/Expect.h"
#include "support/Harness.h"

namespace tanvel::test {
namespace {

const std::string logName = "Blue van 1985";

// The six heading lines as the printer must receive them.
const std::string headings =
    "VEHICLE MAINTANENCE LOG\r\n" +
    blanks(5) + logName + blanks(55 - static_cast<int>(logName.size())) + "\r\n" +
    "\r\n" +
    "\r\n" +
    "Rec#   Date   Milage    Service" + blanks(41) + "Cost\r\n" +
    std::string(4, '"') + " " + std::string(8, '"') + " " + std::string(6, '"') + " " +
    std::string(47, '"') + " " + std::string(9, '"') + "\r\n";

// Four records; their printed lines follow.
const std::vector<std::string> fourRecords = {
    recordBytes(12345.6f, "03-07-85", "Oil change", 23.5f),
    recordBytes(0, "12-31-85", "", 1234.5f),
    recordBytes(999999, "1-2-86", "Tires rotated and balanced, front end aligned", 0.125f),
    recordBytes(45010, "02-14-86", "Brakes", 99999.99f),
};
const std::vector<std::string> fourLines = {
    "   1 03-07-85  12346 Oil change" + blanks(37) + "    23.50\r\n",
    "   2 12-31-85      0 " + blanks(47) + "  1234.50\r\n",
    "   3 1-2-86   999999 Tires rotated and balanced, front end aligned" + blanks(2) + "     0.13\r\n",
    "   4 02-14-86  45010 Brakes" + blanks(41) + " 99999.99\r\n",
};

std::string lines(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += fourLines[i];
  return out;
}

class PrintLogTest : public ::testing::Test {
 protected:
  TempFolder folder;
  AppRun app;

  // Opens log 1 with these records, as the log view leaves it for the utilities.
  void openLog(const std::vector<std::string>& records) { openLog(app, records); }
  void openLog(AppRun& run, const std::vector<std::string>& records) {
    writeLog(folder, records, slotBytes(1, logName, "03-07-1985"));
    openLogFiles(run.session);
  }
  // Runs the utility to its end and returns the one job it printed.
  std::string print() {
    Screen next = app.step(Screen::printLog);
    EXPECT_EQ(next, Screen::utilitiesMenu);
    EXPECT_EQ(app.printer.current, "") << "the job was not ended";
    if (app.printer.jobs.size() != 1) {
      ADD_FAILURE() << app.printer.jobs.size() << " jobs";
      return app.printer.all();
    }
    return app.printer.jobs[0];
  }
};

TEST_F(PrintLogTest, ALogWithoutRecordsPrintsTheSixHeadingLines) {
  openLog({});
  app.terminal.type("x");
  std::string job = print();
  EXPECT_EQ(job, headings);
  std::vector<std::size_t> lengths;
  for (std::size_t start = 0, end; (end = job.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lengths.push_back(end - start);
  }
  EXPECT_EQ(lengths, (std::vector<std::size_t>{23, 60, 0, 0, 76, 78}));
}

TEST_F(PrintLogTest, ShowsTheLogAndThePromptsInTheirPlaces) {
  openLog({});
  app.terminal.type("x");
  print();
  ASSERT_TRUE(app.terminal.keys.empty());
  EXPECT_EQ(app.text(1, 30, 19), " Print log utility ") << app.snapshot();
  EXPECT_EQ(app.attr(1, 30), 112);
  EXPECT_EQ(app.attr(1, 48), 112);
  EXPECT_EQ(app.attr(1, 49), 7);
  EXPECT_EQ(app.row(3), blanks(4) + "Log to be printed is for - " + blanks(49));
  EXPECT_EQ(app.row(4), blanks(9) + logName + blanks(80 - 9 - static_cast<int>(logName.size())));
  EXPECT_EQ(app.row(6), blanks(14) + "Make sure printer is set and press any key ..." + blanks(20));
  EXPECT_EQ(app.row(12), blanks(21) + " Press space bar to end printing " + blanks(26));
  EXPECT_EQ(app.attr(12, 22), 112);
  EXPECT_EQ(app.attr(12, 54), 112);
  EXPECT_EQ(app.attr(12, 55), 7);
  for (int r : {2, 5, 7, 11, 13, 24, 25}) EXPECT_EQ(app.row(r), blanks(80)) << r;
}

TEST_F(PrintLogTest, NothingIsPrintedBeforeTheStartingKey) {
  openLog(fourRecords);
  EXPECT_THROW(app.step(Screen::printLog), ScriptEnded);
  EXPECT_EQ(app.printer.all(), "");
  EXPECT_EQ(app.text(6, 15, 46), "Make sure printer is set and press any key ...");
}

TEST_F(PrintLogTest, RecordLinesFollowTheLayout) {
  openLog(fourRecords);
  app.terminal.type(" ");  // the space bar starts printing like any other key
  std::string job = print();
  EXPECT_EQ(job, headings + lines(4));
  for (std::size_t i = 0; i < fourLines.size(); ++i) EXPECT_EQ(fourLines[i].size(), 77u + 2) << i;
}

TEST_F(PrintLogTest, StopsAtTheFirstRecordWhoseDateBeginsWithAZeroByte) {
  std::string endMark = recordBytes(500, "", "Left over", 1);
  endMark[LogRecord::dateOffset] = '\0';
  openLog({fourRecords[0], fourRecords[1], endMark, fourRecords[3]});
  app.terminal.type("x");
  EXPECT_EQ(print(), headings + lines(2));
}

// Keys waiting at each test between lines; an empty text is no key waiting.
struct StopCase {
  const char* name;
  std::vector<std::string> keys;
  std::size_t recordsPrinted;
};

TEST_F(PrintLogTest, TheSpaceBarStopsBetweenLinesAndOtherKeysAreDropped) {
  const std::vector<StopCase> cases = {
      {"space during the headings", {" "}, 0},
      {"space after record 2", {"", "", " "}, 2},
      {"other keys", {"q", "\r", keys::esc, keys::f(2), keys::pageDown}, 4},
      {"a key then the space bar", {"x", " "}, 1},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    AppRun run;
    openLog(run, fourRecords);
    run.terminal.type("x");
    for (const std::string& key : c.keys) run.terminal.press(key);
    EXPECT_EQ(run.step(Screen::printLog), Screen::utilitiesMenu);
    EXPECT_EQ(run.printer.all(), headings + lines(c.recordsPrinted));
    EXPECT_EQ(run.printer.jobs.size(), 1u);
    EXPECT_EQ(run.console.pollKey(), "") << "every key before the stop was taken";
  }
}

TEST_F(PrintLogTest, AFunctionKeyTextGivesOneKeyToEachTestAndItsBlankStops) {
  openLog(fourRecords);
  app.console.bindKey(1, "Oil chg");
  app.terminal.type("x").press(keys::f(1));
  EXPECT_EQ(print(), headings + lines(3));  // O, i and l each let a record through
  EXPECT_EQ(app.console.pollKey(), "c");    // the rest waits for the next screen
}

TEST_F(PrintLogTest, EachJobIsTitledWithTheProgramAndTheLogsNameWithoutItsFill) {
  struct Case {
    const char* name;
    std::string stored;
    std::string title;
  };
  const std::vector<Case> cases = {
      {"blanks after the name", logName, "TANVEL - Blue van 1985"},
      {"zero bytes after the name", "Red truck" + zeros(46), "TANVEL - Red truck"},
      {"blanks inside kept", "  Van  \x81  ", "TANVEL -   Van  \x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppRun run;
    writeLog(folder, {}, slotBytes(1, c.stored, "03-07-1985"));
    openLogFiles(run.session);
    run.terminal.type("x");
    EXPECT_EQ(run.step(Screen::printLog), Screen::utilitiesMenu);
    EXPECT_EQ(run.printer.titles, std::vector<std::string>{c.title});
  }
}

// A spooler slow to finish: the console's watch answers its waits while the prompt shows.
TEST_F(PrintLogTest, WhileTheSpoolerFinishesKeysWaitForTheMenuAndTheSpaceBarIsTheStop) {
  struct Case {
    const char* name;
    std::vector<std::string> typed;  // while the spooler waits
    std::vector<bool> stops;
    std::vector<std::string> after;  // the keys the next screen reads
  };
  const std::vector<Case> cases = {
      {"other keys", {"0", keys::f(1), "\r"}, {false, false, false}, {"0", "a", "b", "\r", ""}},
      {"the space bar", {"q", " ", "\r"}, {false, true, false}, {"q", "\r", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppRun run;
    openLog(run, fourRecords);
    run.console.bindKey(1, "ab");
    std::vector<bool> stops;
    run.printer.atJobEnd = [&](PrintWatch& watch) {
      for (std::size_t i = 0; i < c.typed.size(); ++i) {
        int presents = run.terminal.presents;
        stops.push_back(watch.stopAsked(100));
        EXPECT_EQ(run.terminal.presents, presents + 1) << "the screen was not shown before the wait";
      }
    };
    run.terminal.type("x");
    for (std::size_t i = 0; i <= fourRecords.size(); ++i) run.terminal.idle();  // the key tests
    for (const std::string& key : c.typed) run.terminal.press(key);
    EXPECT_EQ(run.step(Screen::printLog), Screen::utilitiesMenu);
    EXPECT_EQ(stops, c.stops);
    EXPECT_EQ(run.terminal.timedWaits, std::vector<int>(c.typed.size(), 100));
    for (const std::string& key : c.after) EXPECT_EQ(run.console.pollKey(), key);
  }
}

TEST_F(PrintLogTest, APrinterFailureIsLeftToTheErrorScreen) {
  openLog(fourRecords);
  app.printer.failWith = 25;
  app.terminal.type("x");
  EXPECT_FAILURE(25, app.step(Screen::printLog));
}

}  // namespace
}  // namespace tanvel::test
