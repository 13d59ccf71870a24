#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/Numbers.h"

namespace tanvel {

// Keys in the order they are written.
using Json = nlohmann::ordered_json;

// A stored number as JSON with the text the CSV export writes: a whole number below
// 1e16 as an integer, anything else as the double of the shortest decimal (which the
// JSON writer prints with the same digits).
inline Json jsonNumber(float value) {
  if (std::fabs(value) < 1e16f && value == std::trunc(value)) return static_cast<std::int64_t>(value);
  return std::stod(decimalText(value));
}

}  // namespace tanvel
