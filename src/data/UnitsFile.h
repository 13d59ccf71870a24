// units.txt: the units each log is kept in, one log a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataFileNames.h"
#include "data/SideFile.h"
#include "core/LogUnits.h"

// units.txt in the data folder: the units each log is kept in, one log a line, in
// UTF-8. The screens never read it; a log it does not name is in miles, US gallons and
// dollars, as the screens' labels say.
//
//   # comment lines begin with a hash
//   log 2: distance km, volume L, currency EUR
//   log 3: distance km, volume L, economy km/L
//   log 5: distance hours          # the parts left out are the defaults
//
// A line is "log", the log's number (1 to 32767), a colon and its parts, each a word and
// its value, at most one of each, in any order: distance miles|km|hours, volume
// gal|imp-gal|L, currency and a symbol or an ISO 4217 code, economy km/L|L/100km (the
// fuel economy as a distance per volume or a volume per 100 of it; without it, L/100 km
// for litres with km and a distance per volume for the rest). The words and units read in
// any case. A hash after the parts begins a comment. Blank lines are ignored, a line
// may end in CR LF, and a byte order mark at the start is skipped.
namespace tanvel {

// A log's number: the fifteen the screens list and any slot past them, as far as a
// number the screens read can go.
inline constexpr int mostUnitsLog = 32767;
// A few lines; anything near this is not a file of units.
inline constexpr std::size_t longestUnitsFile = 1 << 20;

// The parts a line or a command gives; those left out are not given.
struct UnitsGiven {
  std::optional<DistanceUnit> distance;
  std::optional<VolumeUnit> volume;
  std::optional<std::string> currency;
  std::optional<EconomyForm> economy = std::nullopt;

  friend bool operator==(const UnitsGiven&, const UnitsGiven&) = default;
};

struct UnitsLine {
  int line = 0;  // from 1
  int log = 0;
  UnitsGiven given;
  std::string comment;  // from the hash after the parts to the line's end, if any
};

// The logs of the file in its order, or its first line that does not read, as
// "units.txt:LINE: what is wrong" (then `logs` is empty).
struct UnitsReading {
  std::vector<UnitsLine> logs;
  std::string error;
};
UnitsReading parseUnits(std::string_view text);

// The units of log `log` (the defaults for a log the file does not name).
LogUnits unitsFor(const UnitsReading& reading, int log);

// The log's line, without its line end: "log 2: distance km, volume L, currency EUR",
// its economy last.
std::string unitsLine(int log, const UnitsGiven& given);

// The text with the log's parts set: a part given replaces the line's own, a part left
// out keeps it. The log's line is rewritten in place (its comment kept); a log not in
// the file gets a line at its end, and an empty file a comment that says what the lines
// are first. Every other line stays byte for byte. `error` says why when the text does
// not read or a part cannot be written; `text` is then empty.
struct UnitsEdit {
  std::string text;
  std::string error;
};
UnitsEdit setUnits(std::string_view text, int log, const UnitsGiven& given);

// units.txt of the current directory, found without regard to case: none is no units
// (empty text, no error); a file larger than longestUnitsFile is refused unread past
// that point. Failures of the file itself are thrown as for any data file.
using UnitsText = SideFileText;
UnitsText readUnitsText();
UnitsReading readUnits();

// Replaces units.txt (or creates it) in one step; a failure leaves the old file whole.
void writeUnits(std::string_view text);

// units.txt read, the log's parts set and written back in one step: the log's line as
// it now stands, or why nothing was written (the file does not read, is too large, or a
// part cannot be written).
struct UnitsSet {
  UnitsLine line;
  std::string error;
};
UnitsSet setLogUnits(int log, const UnitsGiven& given);

}  // namespace tanvel
