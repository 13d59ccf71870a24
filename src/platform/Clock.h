// systemToday and systemSeconds: the clock, read through the seam.
#pragma once

#include <cstdint>

#include "core/Date.h"

namespace tanvel {

// Today as the system's clock and time zone give it: the date the screens stamp and
// the command line reads two-digit years against.
Date systemToday();

// The moment now, in seconds since 1970-01-01 UTC: when an output is stamped.
std::int64_t systemSeconds();

}  // namespace tanvel
