// Number text: decimalPlaces (the rounding every amount shown goes through) and decimalText.
#pragma once

#include <string>

// Numbers as text: the rounding every amount the user sees goes through (the screens'
// masks, the reports, the command line) and the shortest decimal of a stored single.
namespace tanvel {

// The largest magnitude a single-precision number of this system holds, (2 - 2^-23) * 2^126.
inline constexpr float largestSingle = 1.70141173e38f;

// |value| as decimal digits "d1d2..." with value = 0.d1d2... * 10^exp. Numbers are
// first taken to 8 significant digits, as every format of the program does; zero has
// no digits.
struct Decimal {
  std::string digits;
  int exp = 0;
};
Decimal decimal8(float value);

// Adds one to a string of decimal digits; "999" becomes "1000".
void increment(std::string& digits);

// |value| * 10^decimals rounded to a whole number, halves away from zero, as digits
// ("" for zero).
std::string scaledWhole(const Decimal& d, int decimals);

// The value with `places` digits after the point (0 to 16), rounded as the masks round it
// (to 8 significant digits, then halves away from zero), with no field: so never a "%"
// form. A negative value that rounds to zero keeps its "-", as the masks show it.
std::string decimalPlaces(float value, int places);

// The shortest decimal that reads back to the same single; no exponent for magnitudes
// from 1e-4 up to 1e16, where a mileage or a cost lies.
std::string decimalText(float value);

}  // namespace tanvel
