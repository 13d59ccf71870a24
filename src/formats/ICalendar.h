// The forecast as an iCalendar file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "models/Forecast.h"

// The forecast as an iCalendar file (RFC 5545) for the calendar the user already keeps:
// one all-day event a service with a forecast day, with reminders at 09:00 a week before
// and on the day; a service due or overdue is on the day the file is made, its summary
// says so ("Timing belt overdue since 2025-09-25 — Honda") and it rings at 09:00 that day.
// Events rather than to-dos, since the common phone and web calendars show no to-dos.
namespace tanvel {

// Which log the forecast is of; it names the events and keeps their UIDs.
struct CalendarLog {
  std::string folder;  // the data folder's absolute path
  int number = 0;      // the log's number
  std::string name;    // the log's name as the directory holds it (code page 437)
};

// The whole file, CR LF line ends, lines folded at 75 octets. `stampSeconds` is the
// moment it is written (seconds since 1970-01-01 UTC): DTSTAMP, and SEQUENCE, which is
// the whole minutes from 2000-01-01 00:00 UTC to it, so that each file written later
// outranks the one before it, whichever way a day moved.
std::string forecastCalendar(const Forecast& forecast, const CalendarLog& log, std::int64_t stampSeconds);

// An event's UID: the same for a service of a log of a folder in every file, so that a
// calendar importing a newer file moves the event instead of adding a second. A digest
// of the folder, the log's number and the service ignoring ASCII case.
std::string eventUid(const CalendarLog& log, std::string_view storedService);

// A TEXT value: backslash, semicolon and comma escaped, each line end as \n.
std::string escapedText(std::string_view utf8);
// A content line as written: CR LF at its end, and folded (CR LF and a blank) so that
// no line exceeds 75 octets, never inside a UTF-8 character.
std::string foldedLine(std::string_view line);

}  // namespace tanvel
