// The utilities menu, the services-due test, the summaries and the printed log.
#pragma once

#include "session/Session.h"

namespace tanvel {

Screen runUtilitiesMenu(Session& session);
Screen runServicesDueTest(Session& session);
Screen runTotalCost(Session& session);
Screen runYearCost(Session& session);
Screen runYearMileage(Session& session);
Screen runPrintLog(Session& session);

}  // namespace tanvel
