#include "records/RecordScreens.h"

namespace tanvel {

Screen runLogView(Session& session) {
  session.closeAllFiles();
  session.state.reopenFlag = 0;
  return Screen::mainScreen;
}

Screen showLogPage(Session& session) { return runLogView(session); }
Screen resumeLogView(Session& session) { return runLogView(session); }

}  // namespace tanvel
