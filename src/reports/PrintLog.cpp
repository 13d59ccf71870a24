#include <string>

#include "reports/ReportScreens.h"

namespace tanvel {
namespace {

std::string marks(int n) { return std::string(static_cast<std::size_t>(n), '"'); }

void printHeadings(Console& console, const DirectoryEntry& entry) {
  console.printerText("VEHICLE MAINTANENCE LOG");
  console.printerEndLine();
  console.printerSpaces(5);
  console.printerText(entry.name());
  console.printerEndLine();
  console.printerEndLine();
  console.printerEndLine();
  console.printerText("Rec#");
  console.printerSpaces(1);
  console.printerText("  Date  ");
  console.printerSpaces(1);
  console.printerText("Milage");
  console.printerSpaces(1);
  console.printerText("   Service");
  console.printerSpaces(41);
  console.printerText("Cost");
  console.printerEndLine();
  // The cost's group is one mark wider than its column: the printed log has always looked so.
  console.printerText(marks(4) + " " + marks(8) + " " + marks(6) + " " + marks(47) + " " + marks(9));
  console.printerEndLine();
}

void printRecord(Console& console, float number, const LogRecord& record) {
  console.printerFormatted("####", number);
  console.printerSpaces(1);
  console.printerText(record.date());
  console.printerSpaces(1);
  console.printerFormatted("######", record.mileage());
  console.printerSpaces(1);
  console.printerText(record.service());
  console.printerSpaces(1);
  console.printerFormatted("#####.##", record.cost());
  console.printerEndLine();
}

}  // namespace

Screen runPrintLog(Session& session) {
  Console& console = session.console;
  console.clearScreen();
  console.moveCursor(1, 30);
  console.setColour(0, 7);
  console.writeText(" Print log utility ");
  console.setColour(7, 0);
  console.moveCursor(3, 5);
  console.writeText("Log to be printed is for - ");
  console.moveCursor(4, 10);
  console.writeData(session.directory.currentEntry.name());
  console.moveCursor(6, 15);
  console.writeText("Make sure printer is set and press any key ...");
  session.waitKey();

  printHeadings(console, session.directory.currentEntry);
  console.moveCursor(12, 22);
  console.setColour(0, 7);
  console.writeText(" Press space bar to end printing ");
  console.setColour(7, 0);

  // Keys are tested between lines only, so a stop never cuts a line short.
  for (float counter = 1;; ++counter) {
    if (console.pollKey() == " ") break;
    LogRecord record = session.records.readRecord(counter);
    if (record.date()[0] == '\0') break;
    printRecord(console, counter, record);
  }
  console.endPrintJob();
  return Screen::utilitiesMenu;
}

}  // namespace tanvel
