// intervals.txt: the user's intervals for services, one service a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Date.h"
#include "core/Text.h"
#include "core/TimeInterval.h"
#include "core/LogUnits.h"
#include "data/DataFileNames.h"
#include "data/ServiceIntervals.h"
#include "data/SideFile.h"

// intervals.txt in the data folder: how often the user wants each service done, one
// service a line, in UTF-8. Nothing else in the folder refers to it, and the screens
// never read it.
//
//   # comment lines begin with a hash
//   Oil change: 5000 miles, 6 months
//   Timing belt: 60000 miles            # either part may be left out
//   Wiper blades: 1 year
//   "A/C: recharge": 2 years
//
//   [log 2]                            # the lines below are log 2's alone
//   Oil change: 7500 miles             # log 2's line wins over the folder's
//
// A line is the service, a colon and its parts, each a whole number and a unit (mile,
// km, hour, day, week, month or year, singular or plural, any case), at most one by
// mileage (miles, km, or hours for a log kept in hours) and one by time. The service runs up to the first colon; a service that holds a colon
// (or begins with a hash or a double quote) is written between double quotes, a quote
// inside it doubled. A hash after the parts begins a comment. Blank lines are ignored,
// a line may end in CR LF, and a byte order mark at the start is skipped.
namespace tanvel {


// A file of intervals is a few lines; anything near this is not one.
inline constexpr std::size_t longestIntervalsFile = 1 << 20;

// The services of the file in its order, or the first line that does not read, as
// "intervals.txt:LINE: what is wrong" (then `services` is empty).
struct IntervalsSection {
  int log = 0;
  int line = 0;  // of its [log N] line
};
struct IntervalsReading {
  std::vector<IntervalsLine> services;
  std::vector<IntervalsSection> sections;
  std::string error;
};
IntervalsReading parseIntervals(std::string_view text);

// The first line whose interval by mileage cannot be had in the log's unit, as
// "intervals.txt:LINE: ...", or empty.
std::string unitRefusal(const std::vector<IntervalsLine>& lines, DistanceUnit logUnit, int log);
// The largest log number a section may name.
inline constexpr int largestSectionLog = 9999;

// The lines that hold for one log: its own section's, and the folder's for the services
// its section does not name, in the file's order.
std::vector<IntervalsLine> intervalsForLog(const std::vector<IntervalsLine>& lines, int log);

// The service as a line of the file, without its line end.
std::string intervalsLine(std::string_view service, const ServiceIntervals& intervals);

// The text with the service's parts set: a part given replaces the service's own and a
// part left out keeps it. The service's line is rewritten in place (its comment kept);
// a service not in the file is added at its end. Every other line stays byte for byte.
// `error` says why when the text does not read or the service cannot be written
// (empty, a line end in it, a character no record can hold, longer than a record's
// service, an interval out of range); `text` is then empty.
struct IntervalsEdit {
  std::string text;
  std::string error;
};
// With a log, the line is that log's: in its section, which is added at the end of the
// file when there is none; without one (0) the folder's, before any section.
IntervalsEdit setIntervals(std::string_view text, std::string_view service, const ServiceIntervals& given,
                           int log = 0);

// intervals.txt of the current directory, found without regard to case. A folder
// without one has no intervals (empty text, no error); a file larger than
// longestIntervalsFile is refused unread past that point. Failures of the file itself
// (not a regular file, unreadable) are thrown as for any data file.
using IntervalsText = SideFileText;
IntervalsText readIntervalsText();
IntervalsReading readIntervals();

// Replaces intervals.txt (or creates it) in one step; a failure leaves the old file whole.
void writeIntervals(std::string_view text);

}  // namespace tanvel
