#include "cli/Dates.h"

#include <cstdio>

namespace tanvel {
namespace {

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

std::optional<CalendarDate> checked(CalendarDate d) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.month < 1 || d.month > 12 || d.day < 1) return std::nullopt;
  if (d.day > days[d.month - 1] + (d.month == 2 && leapYear(d.year) ? 1 : 0)) return std::nullopt;
  return d;
}

// A run of 1 to `most` digits from pos on; its length in `length` (0 when none).
int digitsAt(std::string_view text, std::size_t pos, std::size_t most, std::size_t& length) {
  int value = 0;
  length = 0;
  while (pos + length < text.size() && length < most && text[pos + length] >= '0' && text[pos + length] <= '9') {
    value = value * 10 + (text[pos + length] - '0');
    ++length;
  }
  // A longer run is no field of this form.
  if (pos + length < text.size() && text[pos + length] >= '0' && text[pos + length] <= '9') length = 0;
  return value;
}

}  // namespace

std::optional<CalendarDate> monthDayYear(std::string_view text, int currentYear) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::size_t pos = 0, length = 0;
  const int month = digitsAt(text, pos, 2, length);
  if (length == 0 || (pos += length) >= text.size()) return std::nullopt;
  const char separator = text[pos++];
  if (separator != '-' && separator != '/') return std::nullopt;
  const int day = digitsAt(text, pos, 2, length);
  if (length == 0 || (pos += length) >= text.size() || text[pos++] != separator) return std::nullopt;
  int year = digitsAt(text, pos, 4, length);
  if ((length != 2 && length != 4) || pos + length != text.size()) return std::nullopt;
  if (length == 2) year = 2000 + year > currentYear ? 1900 + year : 2000 + year;
  return checked({year, month, day});
}

std::optional<CalendarDate> isoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  std::size_t length = 0;
  const int year = digitsAt(text, 0, 4, length);
  if (length != 4) return std::nullopt;
  const int month = digitsAt(text, 5, 2, length);
  if (length != 2) return std::nullopt;
  const int day = digitsAt(text, 8, 2, length);
  if (length != 2) return std::nullopt;
  return checked({year, month, day});
}

std::string isoText(const CalendarDate& d) {
  // Written digit by digit: it is called for every record of an export.
  std::string text = "0000-00-00";
  for (int i = 3, y = d.year; i >= 0; --i, y /= 10) text[static_cast<std::size_t>(i)] = static_cast<char>('0' + y % 10);
  text[5] = static_cast<char>('0' + d.month / 10);
  text[6] = static_cast<char>('0' + d.month % 10);
  text[8] = static_cast<char>('0' + d.day / 10);
  text[9] = static_cast<char>('0' + d.day % 10);
  return text;
}

std::string storedDateText(const CalendarDate& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", d.month, d.day, d.year % 100);
  return buf;
}

}  // namespace tanvel
