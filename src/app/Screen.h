#pragma once

namespace tanvel {

// Where the screen loop goes next. Every screen is a step that returns the next one,
// so a session of any length keeps a flat stack.
enum class Screen {
  startUp,
  mainScreen,
  promptLogNumber,
  logNumberAgain,  // the log-number prompt again, after the no-log message
  enterSelectedLog,
  logView,
  logPage,
  resumeLogView,
  addRecord,
  editRecords,
  addLogs,
  initializeLogs,
  eraseDirectory,
  deleteLog,
  utilitiesMenu,
  servicesDue,
  totalCost,
  yearCost,
  yearMileage,
  printLog,
  presetsUtility,
  quit,
};

const char* screenName(Screen screen);

}  // namespace tanvel
