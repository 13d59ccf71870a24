#include "directory/DirectoryScreens.h"

namespace tanvel {

Screen addLogs(Session& session) {
  session.state.reopenFlag = 1;
  return Screen::mainScreen;
}

Screen initializeLogs(Session& session) {
  session.state.reopenFlag = 1;
  return Screen::mainScreen;
}

Screen eraseDirectory(Session& session) {
  session.closeAllFiles();
  session.state.reopenFlag = 0;
  return Screen::mainScreen;
}

Screen deleteLog(Session& session) {
  session.state.reopenFlag = 1;
  return Screen::mainScreen;
}

}  // namespace tanvel
