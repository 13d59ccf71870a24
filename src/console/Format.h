// The console's number formats: plain numbers, masks, entry readings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Numbers.h"

// Pure conversions between single-precision numbers and the texts the screens,
// the printer and the typed entries use. Texts are bytes of code page 437.
namespace tanvel {

// The plain number format without its trailing blank: the sign position (blank or
// "-") and up to seven significant digits, in fixed or exponent form.
std::string plainNumber(float value);

// A value through a number display mask such as "####", "###.##" or "$$#####.##",
// with the "%" forms for values that do not fit. Failure 5 for a mask without a
// field or of 25 positions or more.
std::string formatMask(std::string_view mask, float value);

// A text through a text mask: a backslash, k blanks and a backslash (k + 2 wide).
std::string formatTextMask(std::string_view mask, std::string_view text);

// The nearest whole number, halves away from zero; failure 6 outside -32768..32767.
int wholeNumber(float value);

// The value of the number the text begins with, read as number entry reads it;
// 0 when the text does not begin with a number. What follows the number is ignored.
float numberValue(std::string_view text);

// How number entry reads a whole typed line.
struct NumberReading {
  enum Status { ok, refused, overflow };
  Status status = ok;
  float value = 0;
};
NumberReading readNumber(std::string_view line);

// How text entry reads a typed line: one item, or nothing when the line is refused.
std::optional<std::string> readTextItem(std::string_view line);

// The longest text the system holds: a typed line, a preset read from its file.
inline constexpr std::size_t longestText = 255;

// n copies of one character (none for n below 1): the rules, underlines and blank runs
// of the screens and the printed log.
inline std::string repeated(char ch, int n) { return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ch); }

}  // namespace tanvel
