// The utilities menu drawn from its table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reports/ReportScreens.h"
#include "support/Harness.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

// A row inside the frame: the side bars at columns 1 and 80 around 78 columns.
std::string framed(std::string_view inside) { return "\xBA" + padded(inside, 78) + "\xBA"; }

// Opens of the record file, counted through the substitution point.
int recordFileOpens = 0;
int countingOpen(const char* path, int flags, mode_t mode) {
  if (std::strstr(path, "TNVL") != nullptr) ++recordFileOpens;
  return sys::realCalls().open(path, flags, mode);
}

class UtilitiesMenuTest : public ::testing::Test {
 protected:
  TempFolder folder;
  AppRun app;

  void SetUp() override {
    folder.write("tanstrg.dat", emptyPresetsFile());
    std::vector<std::string> records;
    for (int n = 1; n <= 20; ++n) {
      records.push_back(recordBytes(1000.0f * static_cast<float>(n), "01-01-85", "Oil and filter", 10));
    }
    writeLog(folder, records);
  }

  // The program from its start to the menu of log 1; the keys follow.
  AppRun& menu(std::string_view keys) { return app.view(1, "U" + std::string(keys)); }
};

TEST_F(UtilitiesMenuTest, DrawsTheFrameTitleChoicesAndPrompt) {
  menu("");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(app.row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(app.row(2), framed(blanks(28) + "UTILITIES MENU"));
  EXPECT_EQ(app.row(3), "\xCC" + std::string(78, '\xCD') + "\xB9");
  EXPECT_EQ(app.row(4), framed(""));
  const std::vector<std::string> names = {
      "Return to main program",
      "Test for services due",
      "Calculate total cost for vehicle",
      "Calculate cost for a specific calendar year",
      "Sum of milage for any calendar year",
      "Print log",
      "Change 'tested service ' function keys",
  };
  for (int n = 0; n <= 6; ++n) {
    EXPECT_EQ(app.row(5 + n), framed(blanks(13) + " " + std::to_string(n) + "  - " + names[n])) << n;
  }
  for (int r = 12; r <= 20; ++r) EXPECT_EQ(app.row(r), framed("")) << r;
  EXPECT_EQ(app.row(21), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(app.row(22), padded(blanks(4) + "Enter number for desired utility function --> ", 80));
  EXPECT_EQ(app.row(23), blanks(80));
  EXPECT_EQ(app.row(24), blanks(80));
  EXPECT_EQ(app.row(25), blanks(80));
  EXPECT_EQ(app.screen().cursorRow(), 22);
  EXPECT_EQ(app.screen().cursorColumn(), 51);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(app.attr(r, c), 7) << r << "," << c;
  }
}

struct RouteCase {
  const char* typed;
  Screen next;
};

TEST_F(UtilitiesMenuTest, EachChoiceStartsItsUtilityAndOtherNumbersTheServicesDueTest) {
  const std::vector<RouteCase> cases = {
      {"1", Screen::servicesDue},  {"2", Screen::totalCost},    {"3", Screen::yearCost},
      {"4", Screen::yearMileage},  {"5", Screen::printLog},     {"6", Screen::presetsUtility},
      {"-1", Screen::servicesDue}, {"0.5", Screen::servicesDue}, {"2.5", Screen::servicesDue},
      {"5.9", Screen::servicesDue}, {"-0.4", Screen::servicesDue}, {"-40000", Screen::servicesDue},
      {"2.0", Screen::totalCost},  {"6!", Screen::presetsUtility},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.typed);
    AppRun run;
    run.terminal.type(c.typed).type("\r");
    EXPECT_EQ(run.step(Screen::utilitiesMenu), c.next);
    EXPECT_EQ(run.session.state.reopenFlag, 0);
    EXPECT_TRUE(run.terminal.keys.empty());
  }
}

TEST_F(UtilitiesMenuTest, ZeroAndAnEmptyEntrySetTheReopenFlagAndSelectTheLogAgain) {
  for (const char* typed : {"0", "", "  ", "-0", "+"}) {
    SCOPED_TRACE(typed);
    AppRun run;
    run.session.state.selectedLogNumber = 1;
    run.terminal.type(typed).type("\r");
    EXPECT_EQ(run.step(Screen::utilitiesMenu), Screen::enterSelectedLog);
    EXPECT_EQ(run.session.state.reopenFlag, 1);
    EXPECT_EQ(run.session.state.selectedLogNumber, 1) << "the same log is selected again";
  }
}

TEST_F(UtilitiesMenuTest, NumbersAboveSixAskAgainAtTheSamePlaceWithoutAMessage) {
  for (const char* typed : {"7", "6.5", "100", "6.01", "1E30"}) {
    SCOPED_TRACE(typed);
    AppRun run;
    run.terminal.type(typed).type("\r");
    EXPECT_THROW(run.step(Screen::utilitiesMenu), ScriptEnded);
    EXPECT_EQ(run.text(22, 5, 46), "Enter number for desired utility function --> ");
    EXPECT_EQ(run.screen().cursorRow(), 22) << run.snapshot();
    EXPECT_EQ(run.screen().cursorColumn(), 51);
    EXPECT_EQ(run.row(23), blanks(80));
    EXPECT_TRUE(run.terminal.pauses.empty());
  }
  // After any number of refusals a choice in range still routes.
  app.terminal.type("7\r6.5\r100\r3\r");
  EXPECT_EQ(app.step(Screen::utilitiesMenu), Screen::yearCost);
}

TEST_F(UtilitiesMenuTest, ZeroReturnsToTheFirstPageOfTheSameLogWithItsFileStillOpen) {
  SysOverride sys;
  sys.next().open = countingOpen;
  recordFileOpens = 0;
  // A record added first moves the free-record cursor; N leaves the first page.
  app.terminal.type(passNotice)
      .type("M1\rA")
      .type("Tires\r21000\r02-02-86\r40\r")
      .type("N")
      .type("U0\r");
  app.run();
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(recordFileOpens, 1);
  EXPECT_EQ(app.session.state.freeRecordCursor, 21);
  EXPECT_EQ(app.session.state.reopenFlag, 0);
  EXPECT_EQ(app.session.state.pagePosition, 15);
  EXPECT_EQ(app.text(2, 25, 8), "Blue van");
  EXPECT_EQ(app.text(6, 1, 4), "   1") << app.snapshot();
  EXPECT_EQ(app.text(20, 1, 4), "  15");
  EXPECT_EQ(app.text(24, 5, 17), "J= jump to record");
}

TEST_F(UtilitiesMenuTest, EveryUtilityComesBackToAFreshMenu) {
  // Choice 1 with a current mileage and a key, choice 2 and a key, choices 3 and 4 with a
  // year and N; the menu is drawn again after each.
  menu("1\r5000\rx2\rx3\r85\rn4\r85\rN");
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  EXPECT_EQ(app.row(2), framed(blanks(28) + "UTILITIES MENU"));
  EXPECT_EQ(app.text(11, 15, 44), " 6  - Change 'tested service ' function keys");
  EXPECT_EQ(app.screen().cursorRow(), 22) << app.snapshot();
  EXPECT_EQ(app.screen().cursorColumn(), 51);
  EXPECT_EQ(app.session.state.reopenFlag, 0);
}

}  // namespace
}  // namespace tanvel::test
