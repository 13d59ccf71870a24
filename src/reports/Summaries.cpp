// The summary screens: a vehicle's cost, a year's cost and mileage, drawn from models/.
#include <string>

#include "models/Summaries.h"
#include "reports/ReportScreens.h"

namespace tanvel {
namespace {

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

  const float total = totalCost(session.records.readAll());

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

  const float total = yearCost(session.records.readAll(), year);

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

  const YearMileage sum = yearMileage(session.records.readAll(), year, foundFirst);

  console.moveCursor(15, 5);
  if (sum.noRecords) {
    console.writeText("No records for that calendar year ...");
  } else {
    console.writeText("Total milage for the calendar year of `");
    console.writeNumber(year);
    console.writeText(" = ");
    console.writeNumber(sum.mileage);
    console.endLine();
  }
  foundFirst = 0;
  console.moveCursor(20, 10);
  console.writeText("Calculate another years milage ? (press Y or N)");
  return session.waitYesNo() ? Screen::yearMileage : Screen::utilitiesMenu;
}

}  // namespace tanvel
