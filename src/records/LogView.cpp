// The log view: pages of fifteen records, the jump to a record and the view's commands.
#include <algorithm>
#include <string>

#include "records/RecordScreens.h"

namespace tanvel {
namespace {

constexpr const char* dateMask = "\\      \\";
constexpr const char* serviceMask = "\\                                             \\";

std::string quotes(int n) { return repeated('"', n); }

// A record row over all 80 columns, so that each record keeps its own screen row and
// nothing of an earlier page stays in column 80. A cost wider than its mask ends at
// column 80 over the blanks before it (the exponent form over the service's last
// columns too); whatever else would pass column 80 is cut there.
void writeRecordRow(Console& console, float number, const LogRecord& record) {
  constexpr std::size_t width = ScreenBuffer::columns, costPlaces = 6;
  std::string row = formatMask("####", number) + "  " + formatTextMask(dateMask, record.date()) + "  " +
                    formatMask("######", record.mileage()) + "  " + formatTextMask(serviceMask, record.service()) +
                    "  ";
  const std::string cost = formatMask("###.##", record.cost());
  if (cost.size() > costPlaces) row.resize(std::min(row.size(), width - cost.size()));
  row += cost;
  row.resize(width, ' ');
  // The 80th character takes the cursor to the next row, as a line end would.
  console.writeData(row);
}

void jumpToRecord(Session& session) {
  Console& console = session.console;
  console.moveCursor(22, 1);
  console.writeReversed(" Enter record number to jump to --> ");
  session.state.pagePosition = console.enterNumber(" ", false);
  session.state.pagePosition -= 1;
}

// Where entering the view and coming back from an edit meet: rows 21 and 22 are
// cleared of what the entries left there.
Screen clearEntryRows(Session& session) {
  session.state.reopenFlag = 0;
  session.console.moveCursor(21, 1);
  session.console.writeBlanks(159);
  return Screen::logPage;
}

}  // namespace

Screen runLogView(Session& session) {
  Console& console = session.console;
  AppState& state = session.state;
  console.clearScreen();
  console.drawTitleBox();
  console.moveCursor(2, 25);
  console.writeData(session.currentEntry.name());
  console.endLine();
  console.moveCursor(4, 1);
  console.writeText("Rec#    Date    Milage     Service" + std::string(42, ' ') + "Cost");
  console.moveCursor(5, 1);
  console.writeText(quotes(4) + "  " + quotes(8) + "  " + quotes(6) + "  " + quotes(47) + "  " +
                    quotes(7));
  // Back from the utilities the file is still open, and the free-record search of this
  // visit goes on where it was.
  if (state.reopenFlag != 1) {
    session.records.open(session.currentEntry.number());
    state.freeRecordCursor = 0;
  }
  state.pagePosition = 0;
  return clearEntryRows(session);
}

Screen resumeLogView(Session& session) { return clearEntryRows(session); }

Screen showLogPage(Session& session) {
  Console& console = session.console;
  AppState& state = session.state;
  console.moveCursor(6, 1);
  if (state.pagePosition < 0) state.pagePosition = 0;
  for (int i = 0; i < 15; ++i) {
    state.pagePosition += 1;
    writeRecordRow(console, state.pagePosition, session.records.readRecord(state.pagePosition));
  }
  console.moveCursor(22, 1);
  console.writeText("Press letter for desired function ..." + std::string(13, ' '));
  console.endLine();
  console.moveCursor(23, 2);
  console.writeText("N= next page   P= previous page   A= add new record   E= edit exsisting record");
  console.endLine();
  console.moveCursor(24, 5);
  console.writeText("J= jump to record   U= utilities   X= exit to car list   Q= quit program");

  for (;;) {
    std::string key = session.console.waitKey();
    if (key == "A" || key == "a") return Screen::addRecord;
    if (key == "E" || key == "e") return Screen::editRecords;
    if (key == "N" || key == "n") return Screen::logPage;
    if (key == "P" || key == "p") {
      state.pagePosition -= 30;
      return Screen::logPage;
    }
    if (key == "J" || key == "j") {
      jumpToRecord(session);
      return Screen::logPage;
    }
    if (key == "U" || key == "u") return Screen::utilitiesMenu;
    if (key == "X" || key == "x") {
      session.closeAllFiles();
      return Screen::mainScreen;
    }
    if (key == "Q" || key == "q") return Screen::quit;
  }
}

}  // namespace tanvel
