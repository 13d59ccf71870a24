// A sum of stored numbers held at the largest single, as the reports hold it.
#pragma once

#include <algorithm>

#include "core/Numbers.h"

namespace tanvel {

// A sum or difference of stored numbers can pass the largest single; the reports go on
// with the largest value of that sign, as the number formats cannot show an infinity.
inline float saturated(float value) { return std::clamp(value, -largestSingle, largestSingle); }

}  // namespace tanvel
