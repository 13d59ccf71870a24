#include "reports/ReportScreens.h"

namespace tanvel {

Screen runPrintLog(Session&) { return Screen::utilitiesMenu; }

}  // namespace tanvel
