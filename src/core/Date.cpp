// The calendar: readings of the stored and ISO forms, and days counted as civil days
// (Howard Hinnant's algorithm), so no time zone or time of day can shift a date.
#include "core/Date.h"

#include <array>
#include <cstdio>

#include "core/Text.h"

namespace tanvel {
namespace {

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return days[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
}

std::optional<Date> checked(Date d) {
  if (!validDate(d)) return std::nullopt;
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

std::string stampText(const Date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
  return buf;
}

bool validDate(const Date& d) {
  return d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= daysInMonth(d.year, d.month);
}

std::optional<Date> monthDayYear(std::string_view text, int currentYear) {
  text = withoutTrailingBlanks(text);
  std::size_t pos = 0, length = 0;
  const int month = digitsAt(text, pos, 2, length);
  if (length == 0 || (pos += length) >= text.size()) return std::nullopt;
  const char separator = text[pos++];
  if (separator != '-' && separator != '/') return std::nullopt;
  const int day = digitsAt(text, pos, 2, length);
  if (length == 0 || (pos += length) >= text.size() || text[pos++] != separator) return std::nullopt;
  int year = digitsAt(text, pos, 4, length);
  if ((length != 2 && length != 4) || pos + length != text.size()) return std::nullopt;
  if (length == 2) year = fullYear(year, currentYear);
  return checked({year, month, day});
}

std::optional<Date> isoDate(std::string_view text) {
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

std::string isoText(const Date& d) {
  // Written digit by digit: it is called for every record of an export.
  std::string text = "0000-00-00";
  for (int i = 3, y = d.year; i >= 0; --i, y /= 10) text[static_cast<std::size_t>(i)] = static_cast<char>('0' + y % 10);
  text[5] = static_cast<char>('0' + d.month / 10);
  text[6] = static_cast<char>('0' + d.month % 10);
  text[8] = static_cast<char>('0' + d.day / 10);
  text[9] = static_cast<char>('0' + d.day % 10);
  return text;
}

std::string storedDateText(const Date& d) {
  const int year = d.year % 100;
  // Without printf for the dates an import writes by the thousand; the rest as before.
  if (d.month >= 0 && d.month <= 99 && d.day >= 0 && d.day <= 99 && year >= 0) {
    const auto two = [](int n) { return std::array<char, 2>{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)}; };
    const auto m = two(d.month), dd = two(d.day), y = two(year);
    return {m[0], m[1], '-', dd[0], dd[1], '-', y[0], y[1]};
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", d.month, d.day, year);
  return buf;
}

std::string typedDateText(std::string_view typed) {
  if (typed.size() <= 8) return std::string(typed);
  std::optional<Date> day = isoDate(typed);
  char separator = '-';
  if (!day) {
    // Month-day-year only where the year is the four digits after the last separator.
    const std::size_t at = typed.size() - 5;
    separator = typed[at];
    if ((separator != '-' && separator != '/') ||
        typed.substr(at + 1).find_first_not_of("0123456789") != std::string_view::npos) {
      return std::string(typed);
    }
    day = monthDayYear(typed, 0);
  }
  if (!day) return std::string(typed);
  std::string text = storedDateText(*day);
  text[2] = text[5] = separator;
  return text;
}

long dayNumber(const Date& d) {
  const long y = d.month <= 2 ? d.year - 1 : d.year;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yearOfEra = y - era * 400;
  const long dayOfYear = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

Date dateOfDay(long n) {
  n += 719468;
  const long era = (n >= 0 ? n : n - 146096) / 146097;
  const long dayOfEra = n - era * 146097;
  const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long mp = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return Date{static_cast<int>(year), month, day};
}

Date addMonths(const Date& d, int months) {
  const long index = static_cast<long>(d.year) * 12 + (d.month - 1) + months;
  const long year = index >= 0 ? index / 12 : (index - 11) / 12;
  const int month = static_cast<int>(index - year * 12) + 1;
  const int last = daysInMonth(static_cast<int>(year), month);
  return Date{static_cast<int>(year), month, d.day < last ? d.day : last};
}

}  // namespace tanvel
