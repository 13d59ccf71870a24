// The change of the presets, one at a time.
#pragma once

#include "session/Session.h"

namespace tanvel {

// Changes the preset service names one at a time until 0 is entered.
Screen runPresetsUtility(Session& session);

}  // namespace tanvel
