// Date: the one calendar date, its stored and ISO forms, the two-digit year's window, day
// arithmetic.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The one calendar date of the program: the system's today, the last-entry stamp, the
// record's stored date read and written, and the day arithmetic the forecasts need.
namespace tanvel {

struct Date {
  int year;
  int month;
  int day;

  friend bool operator==(const Date&, const Date&) = default;
};

// A stored date's two-digit year in full, by the window every stored date is read
// with: 20yy unless that is later than the current year, then 19yy.
inline int fullYear(int twoDigitYear, int currentYear) {
  return 2000 + twoDigitYear > currentYear ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

// The date as the last-entry stamp holds it: mm-dd-yyyy, with leading zeros.
std::string stampText(const Date& date);

// A stored date that reads as month-day-year with "-" or "/" (one or two digits each, a
// two- or four-digit year, a two-digit one by fullYear; trailing blanks allowed). None
// for anything else, or a day the month does not have.
std::optional<Date> monthDayYear(std::string_view text, int currentYear);

// YYYY-MM-DD.
std::optional<Date> isoDate(std::string_view text);

std::string isoText(const Date& date);
// The form the record's date field takes by convention: mm-dd-yy, 8 characters.
std::string storedDateText(const Date& date);

// A date as typed at the record's date entries, in the form its 8 characters keep: one
// longer than 8 that reads as a day with a four-digit year (month-day-year with "-" or
// "/", or YYYY-MM-DD) becomes mm-dd-yy with the separator typed ("-" for the ISO form),
// since cut to 8 it would name the year 20; any other text stays as typed.
std::string typedDateText(std::string_view typed);

// Whether the date names a day of the proleptic Gregorian calendar.
bool validDate(const Date& date);

// Days since 1970-01-01 (negative before it), for differences and sums of days.
long dayNumber(const Date& date);
Date dateOfDay(long dayNumber);
inline Date addDays(const Date& date, long days) { return dateOfDay(dayNumber(date) + days); }
// The same day of the month `months` later (or earlier), the month's last day where
// that month is shorter (January 31 plus one month is February 28 or 29).
Date addMonths(const Date& date, int months);

inline bool operator<(const Date& a, const Date& b) { return dayNumber(a) < dayNumber(b); }

}  // namespace tanvel
