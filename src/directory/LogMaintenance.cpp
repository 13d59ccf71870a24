// Add new log, Initialize logs and Delete log: the main screen's commands that change the
// directory and the record files.
#include <string>

#include "core/Failure.h"
#include "console/Format.h"
#include "data/LogAdditions.h"
#include "data/SignalsHeldUntilWritten.h"
#include "directory/DirectoryScreens.h"

namespace tanvel {

Screen addLogs(Session& session) {
  Console& console = session.console;
  DirectoryFile& directory = session.directory;
  int n = 0;
  for (;;) {
    n = slotForNewLog(directory, n);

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

    directory.writeSlot(n, newLogEntry(n, name));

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
    std::string key = console.waitKey();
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

// Records go before the slots that name them: cut short between the two, the folder
// keeps a listed log without records, never records waiting under a blank slot for the
// next log added there. A directory that cannot be written at all is found out first,
// so that nothing is deleted then; ending signals wait until both steps are done.
Screen eraseDirectory(Session& session) {
  DirectoryFile& directory = session.directory;
  const SignalsHeldUntilWritten held;
  directory.checkWritable();
  removeListedRecordFiles("eraseDirectory");
  for (int n = 1; n <= DirectoryFile::slotCount; ++n) {
    DirectoryEntry blank;
    blank.setNumber(n);
    blank.setName("");
    blank.setLastEntry("");
    directory.writeSlot(n, blank);
  }
  session.closeAllFiles();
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

  std::string key = console.waitKey();
  if (key != "Y" && key != "y") {
    session.state.reopenFlag = 1;
    return Screen::mainScreen;
  }

  // As in the erase, the records go before the slot is blanked, and ending signals
  // wait for both; the messages and the pause stay as they always were.
  const SignalsHeldUntilWritten held;
  for (int row = 22; row <= 24; ++row) {
    console.moveCursor(row, 1);
    console.writeBlanks(79);
  }
  console.moveCursor(22, 5);
  console.writeText("Deleting log entry ...");
  int n = wholeNumber(d);
  DirectoryEntry entry = directory.readSlot(n);
  directory.checkWritable();
  removeRecordFile(n, "deleteLog");
  entry.setName("");
  entry.setLastEntry("");
  directory.writeSlot(n, entry);
  console.shortPause();
  console.moveCursor(23, 5);
  console.writeText("Erasing log data file ...");
  session.state.reopenFlag = 1;
  return Screen::mainScreen;
}

}  // namespace tanvel
