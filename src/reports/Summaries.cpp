#include <string>

#include "data/LogScanner.h"
#include "reports/ReportScreens.h"
#include "reports/Saturated.h"

namespace tanvel {
namespace {

// The year of a record: its date's last two characters read as a number, so a date
// typed short ("1-15-85 ") gives 5 or 0 and a never-written record gives 0.
float recordYear(const LogRecord& record) { return numberValue(record.date().substr(6, 2)); }

// The year prompt's arrow and entry, on the row the cursor stands on; the entry begins
// at column 41.
float enterYear(Console& console) {
  console.writeSpaces(35);
  console.writeText("---> ");
  return console.enterNumber("", false);
}

}  // namespace

Screen runTotalCost(Session& session) {
  Console& console = session.console;
  console.clearScreen();
  console.moveCursor(2, 10);
  console.writeReversed(" CALCULATING COST ");

  // A record with a mileage below 1 ends the sum, whatever follows it.
  float total = 0;
  LogScanner scanner(session.records);
  for (;;) {
    const LogRecord& record = scanner.next();
    if (!(record.mileage() >= 1)) break;
    total = saturated(total + record.cost());
  }

  console.moveCursor(5, 10);
  console.writeText("Total cost for this vehicle is $");
  console.writeFormatted("#####.##", total);
  console.endLine();
  console.moveCursor(20, 20);
  console.writeText("Press any key to return to Utilities menu ...");
  session.console.waitKey();
  return Screen::utilitiesMenu;
}

Screen runYearCost(Session& session) {
  Console& console = session.console;
  console.clearScreen();
  console.moveCursor(1, 25);
  console.writeReversed(" COST FOR A SPECIFIC CALENDAR YEAR ");
  console.moveCursor(5, 15);
  console.writeText("Enter the year that you wish to sum ...");
  console.moveCursor(7, 10);
  console.writeText("( enter the last two digits of the year only - eg. 1985 = 85 )");
  console.endLine();
  float year = enterYear(console);

  // Records of other years are passed over wherever they stand; only the end of the
  // log (a date beginning with a zero byte) ends the scan.
  float total = 0;
  LogScanner scanner(session.records);
  for (;;) {
    const LogRecord& record = scanner.next();
    if (record.date()[0] == '\0') break;
    if (recordYear(record) == year) total = saturated(total + record.cost());
  }

  console.moveCursor(10, 25);
  console.writeText("Total cost for year `");
  console.writeNumber(year);
  console.writeText(" is ");
  console.writeFormatted("$$#####.##", total);
  console.endLine();
  console.moveCursor(15, 20);
  console.writeText("Calculate another years cost ? (press Y or N )");
  return session.waitYesNo() ? Screen::yearCost : Screen::utilitiesMenu;
}

Screen runYearMileage(Session& session) {
  Console& console = session.console;
  // The found-first flag lives in the reopen flag, which must be 0 again before control
  // leaves this screen.
  float& foundFirst = session.state.reopenFlag;
  foundFirst = 0;
  console.clearScreen();
  console.writeSpaces(20);
  console.writeText("SUM OF MILAGE - YEARLY OR TOTAL ");
  console.moveCursor(3, 10);
  console.writeText("Enter the calendar year you wish to calculate milage for ...");
  console.moveCursor(4, 15);
  console.writeText("(enter last two digits only - ex. 1985 = 85)");
  console.endLine();
  float year = enterYear(console);

  // The tests look at the first mileage being 0, not at the flag, so a year whose first
  // record has mileage 0 ends as a year without records.
  float firstMileage = 0;
  float result = 0;
  bool noRecords = false;
  float previousMileage = 0;  // record n - 1; test 4 never fires at record 1
  LogScanner scanner(session.records);
  for (;;) {
    const LogRecord& record = scanner.next();
    float recordYearValue = recordYear(record);
    if (year < recordYearValue && firstMileage == 0) {
      noRecords = true;
      break;
    }
    if (recordYearValue == 0 && firstMileage == 0) {
      noRecords = true;
      break;
    }
    if (foundFirst == 0 && recordYearValue == year) {
      firstMileage = record.mileage();
      foundFirst = 1;
    }
    if (recordYearValue == 0 || recordYearValue > year) {
      result = saturated(previousMileage - firstMileage);
      break;
    }
    previousMileage = record.mileage();
  }

  console.moveCursor(15, 5);
  if (noRecords) {
    console.writeText("No records for that calendar year ...");
  } else {
    console.writeText("Total milage for the calendar year of `");
    console.writeNumber(year);
    console.writeText(" = ");
    console.writeNumber(result);
    console.endLine();
  }
  foundFirst = 0;
  console.moveCursor(20, 10);
  console.writeText("Calculate another years milage ? (press Y or N)");
  return session.waitYesNo() ? Screen::yearMileage : Screen::utilitiesMenu;
}

}  // namespace tanvel
