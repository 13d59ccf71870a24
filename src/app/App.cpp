#include "app/App.h"

#include "directory/DirectoryScreens.h"
#include "presets/PresetsUtility.h"
#include "records/RecordScreens.h"
#include "reports/ReportScreens.h"

namespace tanvel {
namespace {

void showErrorScreen(Console& console, int code, const char* where) {
  console.clearScreen();
  console.writeText("The following error ( #");
  console.writeNumber(static_cast<float>(code));
  console.writeText(" ) has occured. Please notify system manager...");
  console.endLine();
  console.moveCursor(2, 2);
  console.fatalReport(code, where);
}

}  // namespace

const char* screenName(Screen screen) {
  switch (screen) {
    case Screen::startUp: return "startUp";
    case Screen::mainScreen: return "showMainScreen";
    case Screen::promptLogNumber:
    case Screen::logNumberAgain: return "promptLogNumber";
    case Screen::enterSelectedLog: return "enterSelectedLog";
    case Screen::logView: return "runLogView";
    case Screen::logPage: return "showLogPage";
    case Screen::resumeLogView: return "resumeLogView";
    case Screen::addRecord: return "addRecord";
    case Screen::editRecords: return "editRecords";
    case Screen::addLogs: return "addLogs";
    case Screen::initializeLogs: return "initializeLogs";
    case Screen::eraseDirectory: return "eraseDirectory";
    case Screen::deleteLog: return "deleteLog";
    case Screen::utilitiesMenu: return "runUtilitiesMenu";
    case Screen::servicesDue: return "runServicesDueTest";
    case Screen::totalCost: return "runTotalCost";
    case Screen::yearCost: return "runYearCost";
    case Screen::yearMileage: return "runYearMileage";
    case Screen::printLog: return "runPrintLog";
    case Screen::presetsUtility: return "runPresetsUtility";
    case Screen::quit: return "quitProgram";
  }
  return "";
}

Screen step(Session& session, Screen screen) {
  switch (screen) {
    case Screen::startUp: return startUp(session);
    case Screen::mainScreen: return showMainScreen(session);
    case Screen::promptLogNumber: return promptLogNumber(session);
    case Screen::logNumberAgain: return askLogNumber(session);
    case Screen::enterSelectedLog: return enterSelectedLog(session);
    case Screen::logView: return runLogView(session);
    case Screen::logPage: return showLogPage(session);
    case Screen::resumeLogView: return resumeLogView(session);
    case Screen::addRecord: return addRecord(session);
    case Screen::editRecords: return editRecords(session);
    case Screen::addLogs: return addLogs(session);
    case Screen::initializeLogs: return initializeLogs(session);
    case Screen::eraseDirectory: return eraseDirectory(session);
    case Screen::deleteLog: return deleteLog(session);
    case Screen::utilitiesMenu: return runUtilitiesMenu(session);
    case Screen::servicesDue: return runServicesDueTest(session);
    case Screen::totalCost: return runTotalCost(session);
    case Screen::yearCost: return runYearCost(session);
    case Screen::yearMileage: return runYearMileage(session);
    case Screen::printLog: return runPrintLog(session);
    case Screen::presetsUtility: return runPresetsUtility(session);
    case Screen::quit: return Screen::quit;
  }
  return Screen::quit;
}

int runProgram(Session& session) {
  Screen current = Screen::startUp;
  try {
    while (current != Screen::quit) current = step(session, current);
    quitProgram(session);
    return exitQuit;
  } catch (const Failure& failure) {
    const char* where = failure.where && *failure.where ? failure.where : screenName(current);
    if (session.errorScreenArmed) {
      showErrorScreen(session.console, failure.code, where);
      session.closeAllFiles();
      return exitErrorScreen;
    }
    session.console.fatalReport(failure.code, where);
    session.closeAllFiles();
    return exitFatal;
  } catch (const Break&) {
    session.console.breakReport(screenName(current));
    session.closeAllFiles();
    return exitBreak;
  } catch (...) {
    session.closeAllFiles();
    throw;
  }
}

}  // namespace tanvel
