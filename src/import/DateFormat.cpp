// Dates read in a rules file's form, and the forms a hint tries.
#include "import/DateFormat.h"

#include "models/YearFigures.h"

namespace tanvel {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Up to `most` digits at text[pos], at least `least`; the value, or -1.
int digitsAt(std::string_view text, std::size_t& pos, std::size_t least, std::size_t most) {
  int value = 0;
  std::size_t n = 0;
  // Takes as many digits as it may: "115" read by %d%m gives day 11, month 5.
  while (n < most && pos < text.size() && isDigit(text[pos])) {
    value = value * 10 + (text[pos++] - '0');
    ++n;
  }
  return n < least ? -1 : value;
}

}  // namespace

std::string dateFormatProblem(std::string_view format) {
  int day = 0, month = 0, year = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // Steps onto the letter, so the second % of %% is used up here and %%d does not count as a
    // day.
    if (++i == format.size()) return "a % at its end";
    switch (format[i]) {
      case 'd': ++day; break;
      case 'm': ++month; break;
      case 'Y':
      case 'y': ++year; break;
      case '%': break;
      default: return std::string("%") + format[i] + " is none of %d, %m, %Y, %y";
    }
  }
  if (day != 1 || month != 1 || year != 1) return "a date format names the day (%d), the month (%m) and the year (%Y or %y) once each";
  return {};
}

std::optional<Date> readDateAs(std::string_view text, std::string_view format, int currentYear) {
  int day = 0, month = 0, year = 0;
  std::size_t pos = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // %% stands for one % in the text, so pos moves by one and i by two. A lone % at the format's
    // end is matched as itself.
    if (format[i] != '%' || i + 1 == format.size() || format[i + 1] == '%') {
      if (pos >= text.size() || text[pos] != format[i]) return std::nullopt;
      ++pos;
      if (format[i] == '%') ++i;
      continue;
    }
    switch (format[++i]) {
      case 'd': day = digitsAt(text, pos, 1, 2); break;
      case 'm': month = digitsAt(text, pos, 1, 2); break;
      case 'Y': year = digitsAt(text, pos, 4, 4); break;
      case 'y': {
        const int yy = digitsAt(text, pos, 2, 2);
        // The -1 must bypass fullYear to reach the check below as a failure.
        year = yy < 0 ? -1 : fullYear(yy, currentYear);
        break;
      }
      default: return std::nullopt;
    }
    // Parts not read yet are still 0 and pass; only a failed read is negative.
    if (day < 0 || month < 0 || year < 0) return std::nullopt;
  }
  if (pos < text.size()) {
    // In "2024-01-15 08:30" pos is 10, at the blank, and the 0 after it is enough to make it a
    // time; the rest is not read.
    const bool time = (text[pos] == ' ' || text[pos] == 'T') && pos + 1 < text.size() && isDigit(text[pos + 1]);
    if (!time) return std::nullopt;
  }
  const Date date{year, month, day};
  // digitsAt limits only how many digits there are, so a month of 13 gets this far.
  if (!validDate(date)) return std::nullopt;
  return date;
}

}  // namespace tanvel
