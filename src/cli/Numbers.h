#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tanvel {

// The shortest decimal that reads back to the same single; no exponent for magnitudes
// from 1e-4 up to 1e16, where a mileage or a cost lies.
std::string decimalText(float value);

// A number of a record read from text: a decimal with "." and an optional sign (and an
// exponent, as decimalText writes the smallest and largest values). `lenient` also
// takes a leading currency sign and "," between groups of three digits. The value is
// the nearest single, and must be one the record file's number format holds exactly.
struct DecimalReading {
  std::optional<float> value;
  std::string problem;  // why there is no value
};
DecimalReading readDecimal(std::string_view text, bool lenient);

}  // namespace tanvel
