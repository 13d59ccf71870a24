// The main screen and log maintenance.
#pragma once

#include "session/Session.h"

namespace tanvel {

// The main screen and the log selection.
Screen showMainScreen(Session& session);
Screen promptLogNumber(Session& session);
// The prompt alone, written again over the old one.
Screen askLogNumber(Session& session);
// Reads the selected log's slot and enters the log view, or shows the no-log message.
Screen enterSelectedLog(Session& session);

// Log maintenance, started from the main screen and ending in it.
Screen addLogs(Session& session);
Screen initializeLogs(Session& session);
Screen eraseDirectory(Session& session);
Screen deleteLog(Session& session);

}  // namespace tanvel
