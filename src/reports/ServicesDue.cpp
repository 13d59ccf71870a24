#include "reports/ReportScreens.h"

namespace tanvel {

Screen runServicesDueTest(Session&) { return Screen::utilitiesMenu; }

}  // namespace tanvel
