#include "reports/ReportScreens.h"

namespace tanvel {

Screen runUtilitiesMenu(Session& session) {
  session.state.reopenFlag = 1;
  return Screen::enterSelectedLog;
}

}  // namespace tanvel
