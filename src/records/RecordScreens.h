// The log view and record entry.
#pragma once

#include "session/Session.h"

namespace tanvel {

// The log view: fifteen records a page.
Screen runLogView(Session& session);
Screen showLogPage(Session& session);
Screen resumeLogView(Session& session);

// Record entry and editing, below the page.
Screen addRecord(Session& session);
Screen editRecords(Session& session);

}  // namespace tanvel
