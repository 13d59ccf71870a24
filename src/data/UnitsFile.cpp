// units.txt read, refused line by line, and set one log at a time.
#include "data/UnitsFile.h"

#include "core/Text.h"
#include "data/DataFileNames.h"
#include "data/SideFile.h"

namespace tanvel {
namespace {

constexpr std::string_view blanks = " \t";

constexpr SideFile unitsFile{unitsFileName, longestUnitsFile, "units", "readUnits", "writeUnits"};

// The one answer for a line whose frame does not read: readLine returns it when "log", the number
// or the colon is missing, while a bad part gets a message of its own from readPart.
constexpr std::string_view lineForm = "a line is log N: distance km, volume L, currency EUR";

// Every line begins with a hash, so readLine passes over the header when the file is read back. It
// ends in a line end, so setUnits can put the first log's line straight after it.
constexpr std::string_view header =
    "# The units each log is kept in, one line a log. A log without a line, or a part\n"
    "# left out, is in miles, US gallons and $.\n"
    "#   log N: distance miles|km|hours, volume gal|imp-gal|L, currency SYMBOL or CODE, economy km/L|L/100km\n";

// One part, "word value". Empty when it reads.
std::string readPart(std::string_view part, UnitsGiven& given) {
  // The first blank ends the word and the rest, trimmed, is the value: "distance   km" gives
  // "distance" and "km". A part without a blank is all word with an empty value.
  const auto blank = part.find_first_of(blanks);
  const std::string_view word = part.substr(0, blank);
  const std::string_view value = blank == std::string_view::npos ? std::string_view() : sideFileTrimmed(part.substr(blank));
  const std::string shown = "\"" + std::string(part) + "\"";
  if (equalIgnoringAsciiCase(word, "distance")) {
    // The field being filled already is what marks a repeated part, so `given` must start empty
    // for each line.
    if (given.distance) return "two distances";
    given.distance = distanceNamed(value);
    return given.distance ? std::string() : shown + ": the distance is miles, km or hours";
  }
  if (equalIgnoringAsciiCase(word, "volume")) {
    if (given.volume) return "two volumes";
    given.volume = volumeNamed(value);
    return given.volume ? std::string() : shown + ": the volume is gal, imp-gal or L";
  }
  if (equalIgnoringAsciiCase(word, "currency")) {
    if (given.currency) return "two currencies";
    // The value is checked before it is stored, since currency is kept as free text; the other
    // parts become enum values or nothing.
    const std::string problem = currencyProblem(value);
    if (!problem.empty()) return shown + ": " + problem;
    given.currency = std::string(value);
    return {};
  }
  if (equalIgnoringAsciiCase(word, "economy")) {
    if (given.economy) return "two economies";
    given.economy = economyFormNamed(value);
    return given.economy ? std::string() : shown + ": the economy is km/L or L/100km";
  }
  return shown + ": a part is distance, volume, currency or economy and its value";
}

// One line, already without its line end. Returns the problem, or empty; `isLog` says
// whether the line named a log.
std::string readLine(std::string_view text, UnitsLine& out, bool& isLog) {
  isLog = false;
  text = sideFileTrimmed(text);
  if (text.empty() || text.front() == '#') return {};
  isLog = true;
  // No blank is required after "log", so "log2:" and "LOG 2 :" both name log 2.
  if (text.size() < 3 || !equalIgnoringAsciiCase(text.substr(0, 3), "log")) return std::string(lineForm);
  std::string_view rest = sideFileTrimmed(text.substr(3));
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0) return std::string(lineForm);
  int log = 0;
  // Stopping once the number is past the bound keeps the int from overflowing, however many digits
  // there are: "9999999" stops at 99999. Leading zeros do no harm, "007" being log 7.
  for (std::size_t i = 0; i < digits && log <= mostUnitsLog; ++i) log = log * 10 + (rest[i] - '0');
  if (log < 1 || log > mostUnitsLog) {
    // The digits are quoted as written, because `log` may hold only the first of them.
    return "log " + std::string(rest.substr(0, digits)) + ": a log is 1 to " + std::to_string(mostUnitsLog);
  }
  out.log = log;
  rest = sideFileTrimmed(rest.substr(digits));
  if (rest.empty() || rest.front() != ':') return std::string(lineForm);
  rest.remove_prefix(1);
  return readParts(rest, out.comment, [&out](std::string_view part) { return readPart(part, out.given); });
}

}  // namespace

UnitsReading parseUnits(std::string_view text) {
  UnitsReading reading;
  int number = 0;
  for (const SideFileLine& span : sideFileLines(text)) {
    // Blank and comment lines are counted too, so the number suits both the messages and setUnits,
    // which finds the line again by it.
    ++number;
    UnitsLine line;
    line.line = number;
    bool isLog = false;
    std::string problem = readLine(span.in(text), line, isLog);
    if (problem.empty() && isLog) {
      for (const UnitsLine& earlier : reading.logs) {
        if (earlier.log == line.log) {
          problem = "log " + std::to_string(line.log) + " is on line " + std::to_string(earlier.line) + " already";
          break;
        }
      }
    }
    // One bad line refuses the whole text: the logs read before it are dropped, not returned
    // beside the error.
    if (!problem.empty()) return {{}, std::string(unitsFileName) + ":" + std::to_string(number) + ": " + problem};
    if (isLog) reading.logs.push_back(std::move(line));
  }
  return reading;
}

LogUnits unitsFor(const UnitsReading& reading, int log) {
  LogUnits units;
  for (const UnitsLine& line : reading.logs) {
    if (line.log != log) continue;
    if (line.given.distance) units.distance = *line.given.distance;
    if (line.given.volume) units.volume = *line.given.volume;
    if (line.given.currency) units.currency = *line.given.currency;
    if (line.given.economy) units.economy = line.given.economy;
  }
  return units;
}

std::string unitsLine(int log, const UnitsGiven& given) {
  std::string line = "log " + std::to_string(log) + ":";
  // The first part written follows a single blank and each later one a comma, whichever parts are
  // left out.
  const char* separator = " ";
  if (given.distance) {
    line += separator + std::string("distance ") + distanceName(*given.distance);
    separator = ", ";
  }
  if (given.volume) {
    line += separator + std::string("volume ") + volumeName(*given.volume);
    separator = ", ";
  }
  if (given.currency) {
    line += separator + std::string("currency ") + *given.currency;
    separator = ", ";
  }
  if (given.economy) line += separator + std::string("economy ") + economyFormName(*given.economy);
  return line;
}

UnitsEdit setUnits(std::string_view text, int log, const UnitsGiven& given) {
  const UnitsReading reading = parseUnits(text);
  // A text with a bad line anywhere is not edited, even when the log's own line reads.
  if (!reading.error.empty()) return {{}, reading.error};
  if (log < 1 || log > mostUnitsLog) {
    return {{}, "a log is 1 to " + std::to_string(mostUnitsLog)};
  }
  if (given.currency) {
    const std::string problem = currencyProblem(*given.currency);
    if (!problem.empty()) return {{}, problem};
  }
  // Split from the same text that parseUnits read, so its line numbers, less one, are indexes
  // here.
  const std::vector<SideFileLine> lines = sideFileLines(text);
  UnitsEdit edit;
  for (const UnitsLine& line : reading.logs) {
    if (line.log != log) continue;
    // Starts from what the line says now: "distance km, volume L" set with volume gal becomes
    // "distance km, volume gal".
    UnitsGiven merged = line.given;
    if (given.distance) merged.distance = given.distance;
    if (given.volume) merged.volume = given.volume;
    if (given.currency) merged.currency = given.currency;
    if (given.economy) merged.economy = given.economy;
    std::string written = unitsLine(log, merged);
    if (!line.comment.empty()) written += "  " + line.comment;
    edit.text = withLineReplaced(text, lines[static_cast<std::size_t>(line.line - 1)], written);
    return edit;
  }
  const std::string_view lineEnd = addedLineEnd(lines);
  edit.text.assign(text);
  if (lines.empty()) {
    edit.text.clear();
    edit.text += header;
  }
  // Without this, a last line lacking its line end would run together with the new one.
  if (!edit.text.empty() && edit.text.back() != '\n') edit.text += lineEnd;
  edit.text += unitsLine(log, given);
  edit.text += lineEnd;
  return edit;
}

UnitsText readUnitsText() { return readSideFile(unitsFile); }

UnitsReading readUnits() {
  const UnitsText file = readUnitsText();
  if (!file.error.empty()) return {{}, file.error};
  return parseUnits(file.text);
}

void writeUnits(std::string_view text) { writeSideFile(unitsFile, text); }

// The file is read, changed in memory and written back whole, so the caller's lock must span the
// call or another change made in between would be lost. Nothing is written unless both the reading
// and the edit succeed.
UnitsSet setLogUnits(int log, const UnitsGiven& given) {
  const UnitsText file = readUnitsText();
  if (!file.error.empty()) return {{}, file.error};
  const UnitsEdit edit = setUnits(file.text, log, given);
  if (!edit.error.empty()) return {{}, edit.error};
  writeUnits(edit.text);
  // The written text is parsed again so that the line returned has its merged parts, kept comment
  // and line number as the file now holds them.
  for (UnitsLine& line : parseUnits(edit.text).logs) {
    if (line.log == log) return {std::move(line), {}};
  }
  return {};  // setUnits always leaves the log a line
}

}  // namespace tanvel
