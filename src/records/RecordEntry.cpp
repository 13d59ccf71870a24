#include "records/RecordScreens.h"

namespace tanvel {

Screen addRecord(Session&) { return Screen::logPage; }
Screen editRecords(Session&) { return Screen::resumeLogView; }

}  // namespace tanvel
