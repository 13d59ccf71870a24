#include <string>

#include "console/Failure.h"
#include "console/Format.h"
#include "directory/DirectoryScreens.h"
#include "platform/Files.h"

namespace tanvel {
namespace {

// The number field holds three characters, so slot 1000 would share its record file
// name with another log.
constexpr int lastAddressableSlot = 999;

bool blankOrZero(char c) { return c == ' ' || c == '\0'; }

// A slot whose name merely begins with a blank may still hold a log ("new log" or a
// date in its last-entry field); only a slot with neither is free to be written over.
bool freeForNewLog(const DirectoryEntry& entry) {
  return blankOrZero(entry.name()[0]) && blankOrZero(entry.lastEntry()[0]);
}

std::string recordFileOf(int n) { return "TNVL" + std::to_string(n) + ".DAT"; }

// A record file that is not there is as good as deleted.
void deleteIfPresent(const std::string& name, const char* where) {
  try {
    deleteFile(name, where);
  } catch (const Failure& f) {
    if (f.code != 53) throw;
  }
}

}  // namespace

Screen addLogs(Session& session) {
  Console& console = session.console;
  DirectoryFile& directory = session.directory;
  int n = 0;
  for (;;) {
    do {
      if (n == lastAddressableSlot) throw Failure{67, "addLogs"};
      directory.readSlot(++n);
    } while (!freeForNewLog(directory.currentEntry));

    console.clearScreen();
    console.drawTitleBox();
    console.moveCursor(2, 22);
    console.writeText("ADD NEW LOG FUNCTION - Adding Log #");
    console.writeNumber(static_cast<float>(n));
    console.endLine();
    console.moveCursor(5, 20);
    console.writeText("Enter the Log Name (max. 55 characters) ...");
    console.moveCursor(8, 15);
    console.writeText("\x18" + std::string(53, ' ') + "\x18");
    console.moveCursor(7, 15);
    std::string name = console.enterLine("");

    DirectoryEntry& entry = directory.currentEntry;
    entry.setNumber(n);
    entry.setName(name);
    entry.setLastEntry("new log  ");
    directory.writeSlot(n);

    console.moveCursor(12, 10);
    console.writeText("Do you wish to make another log (press Y or N)");
    if (!session.waitYesNo()) {
      session.state.reopenFlag = 1;
      return Screen::mainScreen;
    }
  }
}

Screen initializeLogs(Session& session) {
  Console& console = session.console;
  console.clearScreen();
  console.moveCursor(10, 32);
  console.setColour(23, 0);
  console.writeText(">>>  WARNING  <<<");
  console.setColour(7, 0);
  console.moveCursor(12, 15);
  console.writeText("If you continue, all current records will be erased !!!");
  console.moveCursor(14, 17);
  console.writeText("Press 'C ' to continue - 'R ' to return to menu");
  for (;;) {
    std::string key = session.waitKey();
    if (key == "C" || key == "c") return Screen::eraseDirectory;
    if (key == "R" || key == "r") {
      session.state.reopenFlag = 1;
      return Screen::mainScreen;
    }
    console.moveCursor(16, 30);
    console.beep();
    console.writeText("PRESS 'C ' OR 'R ' PLEASE");
    console.longPause();
    console.moveCursor(16, 30);
    console.writeSpaces(25);
  }
}

Screen eraseDirectory(Session& session) {
  DirectoryFile& directory = session.directory;
  for (int n = 1; n <= 15; ++n) {
    directory.currentEntry.setNumber(n);
    directory.currentEntry.setName("");
    directory.currentEntry.setLastEntry("");
    directory.writeSlot(n);
  }
  session.closeAllFiles();
  try {
    deleteMatching("TNVL?.DAT", "eraseDirectory");
  } catch (const Failure& f) {
    if (f.code != 53) throw;
  }
  // The pattern reaches only logs 1 to 9; the records of the other blanked slots would
  // otherwise come back under the next log added there.
  for (int n = 10; n <= 15; ++n) deleteIfPresent(recordFileOf(n), "eraseDirectory");
  session.state.reopenFlag = 0;
  return Screen::mainScreen;
}

Screen deleteLog(Session& session) {
  Console& console = session.console;
  DirectoryFile& directory = session.directory;
  console.moveCursor(22, 1);
  console.writeBlanks(159);
  console.moveCursor(24, 1);
  console.writeBlanks(79);
  console.moveCursor(22, 1);
  console.writeText("Enter the Log NUMBER to delete");
  float d = console.enterNumber(" --> ", false);
  console.moveCursor(23, 1);
  console.writeText("All data associated with log #");
  console.writeNumber(d);
  console.writeText(" will be erased ... (Y or N)");
  console.endLine();

  std::string key = session.waitKey();
  if (key != "Y" && key != "y") {
    session.state.reopenFlag = 1;
    return Screen::mainScreen;
  }

  for (int row = 22; row <= 24; ++row) {
    console.moveCursor(row, 1);
    console.writeBlanks(79);
  }
  console.moveCursor(22, 5);
  console.writeText("Deleting log entry ...");
  int n = wholeNumber(d);
  directory.readSlot(n);
  directory.currentEntry.setName("");
  directory.currentEntry.setLastEntry("");
  directory.writeSlot(n);
  console.shortPause();
  console.moveCursor(23, 5);
  console.writeText("Erasing log data file ...");
  deleteIfPresent(recordFileOf(n), "deleteLog");
  session.state.reopenFlag = 1;
  return Screen::mainScreen;
}

}  // namespace tanvel
