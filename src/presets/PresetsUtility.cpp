#include "presets/PresetsUtility.h"

namespace tanvel {

Screen runPresetsUtility(Session&) { return Screen::utilitiesMenu; }

}  // namespace tanvel
