#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tanvel {

struct CalendarDate {
  int year, month, day;
};

// A stored date that reads as month-day-year with "-" or "/" (one or two digits each, a
// two- or four-digit year; trailing blanks allowed). A two-digit year is 20YY unless
// that is later than the current year, then 19YY. None for anything else, or a day the
// month does not have.
std::optional<CalendarDate> monthDayYear(std::string_view text, int currentYear);

// YYYY-MM-DD.
std::optional<CalendarDate> isoDate(std::string_view text);

std::string isoText(const CalendarDate& date);
// The form the record's date field takes by convention: mm-dd-yy, 8 characters.
std::string storedDateText(const CalendarDate& date);

}  // namespace tanvel
