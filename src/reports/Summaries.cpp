#include "reports/ReportScreens.h"

namespace tanvel {

Screen runTotalCost(Session&) { return Screen::utilitiesMenu; }
Screen runYearCost(Session&) { return Screen::utilitiesMenu; }
Screen runYearMileage(Session&) { return Screen::utilitiesMenu; }

}  // namespace tanvel
