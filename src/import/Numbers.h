// NumberForm and readNumber: the numbers of a file, and of a number option.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Numbers.h"

namespace tanvel {

// How the numbers of a file are written: the decimal mark, what stands between groups
// of three digits ("" for nothing, " " for a blank, a no-break space too), and whether
// a currency sign may stand before the number or after it (with or without a blank).
struct NumberForm {
  char decimalMark = '.';
  std::string thousands;
  bool currencyBefore = false;
  bool currencyAfter = false;
};

// The thousands separator a decimal mark goes with where nothing else is said: ","
// with ".", "." with ",".
std::string thousandsFor(char decimalMark);

// A number of a record read from text in that form: an optional sign and a decimal
// (and an exponent, as decimalText writes the smallest and largest values). The value
// is the nearest single, and must be one the record file's number format holds exactly.
// `problem` says what is wrong in words that name no option: the caller knows which
// options it has.
struct DecimalReading {
  std::optional<float> value;
  enum class Problem { none, currencySign, notANumber, outOfRange } kind = Problem::none;
  std::string problem;  // why there is no value
  // The number as it was written, made plain: sign, digits, "." and an exponent.
  std::string decimal;
};
DecimalReading readNumber(std::string_view text, const NumberForm& form);

// A plain decimal ("." and nothing between thousands); `lenient` also takes a leading
// currency sign and "," between groups of three digits.
DecimalReading readDecimal(std::string_view text, bool lenient);

// The product of two plain decimals (as DecimalReading::decimal gives them) to the
// cent, halves away from zero as every amount rounds, worked out on their decimal
// digits so that 3.35 * 1.5 is 5.03, never the 5.02 of their binary neighbours; as a
// plain decimal. None when either does not read or the digits are too many to be exact.
std::optional<std::string> centsProduct(std::string_view a, std::string_view b);

// A number option's value (due --mileage): a plain decimal, or one line that says what
// is wrong with it and, for "60,000" or "$5", how to write it.
struct OptionNumber {
  std::optional<float> value;
  std::string problem;
};
OptionNumber readNumberOption(std::string_view text);

}  // namespace tanvel
