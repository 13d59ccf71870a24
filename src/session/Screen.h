// TANVEL_SCREENS: the one table of screens.
#pragma once

namespace tanvel {

// Every screen of the program, one line each: the Screen value, the name a failure
// report gives as its position, and the function that runs it (app/App.cpp builds the
// loop's dispatch from this list, so a screen cannot be added to one and not the other).
#define TANVEL_SCREENS(X)                                                        \
  X(startUp, "startUp", startUp)                                                 \
  X(mainScreen, "showMainScreen", showMainScreen)                                \
  X(promptLogNumber, "promptLogNumber", promptLogNumber)                         \
  /* the log-number prompt again, after the no-log message */                    \
  X(logNumberAgain, "promptLogNumber", askLogNumber)                             \
  X(enterSelectedLog, "enterSelectedLog", enterSelectedLog)                      \
  X(logView, "runLogView", runLogView)                                           \
  X(logPage, "showLogPage", showLogPage)                                         \
  X(resumeLogView, "resumeLogView", resumeLogView)                               \
  X(addRecord, "addRecord", addRecord)                                           \
  X(editRecords, "editRecords", editRecords)                                     \
  X(addLogs, "addLogs", addLogs)                                                 \
  X(initializeLogs, "initializeLogs", initializeLogs)                            \
  X(eraseDirectory, "eraseDirectory", eraseDirectory)                            \
  X(deleteLog, "deleteLog", deleteLog)                                           \
  X(utilitiesMenu, "runUtilitiesMenu", runUtilitiesMenu)                         \
  X(servicesDue, "runServicesDueTest", runServicesDueTest)                       \
  X(totalCost, "runTotalCost", runTotalCost)                                     \
  X(yearCost, "runYearCost", runYearCost)                                        \
  X(yearMileage, "runYearMileage", runYearMileage)                               \
  X(printLog, "runPrintLog", runPrintLog)                                        \
  X(presetsUtility, "runPresetsUtility", runPresetsUtility)                      \
  X(quit, "quitProgram", quitProgram)

// Where the screen loop goes next. Every screen is a step that returns the next one,
// so a session of any length keeps a flat stack.
enum class Screen {
#define TANVEL_SCREEN_VALUE(value, name, function) value,
  TANVEL_SCREENS(TANVEL_SCREEN_VALUE)
#undef TANVEL_SCREEN_VALUE
};

const char* screenName(Screen screen);

}  // namespace tanvel
