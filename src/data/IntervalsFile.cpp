// intervals.txt read, refused line by line, and set one service at a time.
#include "data/IntervalsFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "core/Cp437.h"
#include "core/Text.h"
#include "data/LogRecord.h"
#include "data/SideFile.h"
#include "platform/Utf8.h"

namespace tanvel {
namespace {

constexpr SideFile intervalsFile{intervalsFileName, longestIntervalsFile, "intervals", "readIntervals",
                                 "writeIntervals"};
constexpr int mostMiles = 9999999;

std::string quotedForMessage(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Code page 437 for a UTF-8 service (utf8CodePoints refuses stray bytes,
// overlong forms and surrogates); `problem` says why there is none.
std::string storedService(std::string_view utf8, std::string& problem) {
  std::string stored;
  const std::optional<std::u32string> decoded = utf8CodePoints(utf8);
  if (!decoded) {
    problem = "the service is not valid UTF-8";
    return {};
  }
  const std::u32string& points = *decoded;
  for (char32_t c : points) {
    if (c < 0x20 || c == 0x7F) {
      problem = c == '\n' || c == '\r' ? "a service cannot hold a line end" : "a service cannot hold a control character";
      return {};
    }
    const auto byte = unicodeToCp437(c);
    if (!byte) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      std::string shown;
      appendUtf8(shown, c);
      problem = "\"" + shown + "\" (" + code + ") is a character no log can hold";
      return {};
    }
    stored += static_cast<char>(*byte);
  }
  if (stored.size() > LogRecord::serviceWidth) {
    problem = "the service is longer than the " + std::to_string(LogRecord::serviceWidth) +
              " characters a record holds";
    return {};
  }
  return stored;
}

std::optional<DistanceUnit> distanceUnitNamed(std::string_view word) {
  struct Word {
    std::string_view word;
    DistanceUnit unit;
  };
  static constexpr Word words[] = {
      {"mile", DistanceUnit::miles},      {"miles", DistanceUnit::miles},      {"km", DistanceUnit::km},
      {"kilometre", DistanceUnit::km},    {"kilometres", DistanceUnit::km},    {"kilometer", DistanceUnit::km},
      {"kilometers", DistanceUnit::km},   {"hour", DistanceUnit::hours},       {"hours", DistanceUnit::hours},
  };
  for (const Word& w : words) {
    if (equalIgnoringAsciiCase(word, w.word)) return w.unit;
  }
  return std::nullopt;
}

// Why the intervals cannot be written, or empty.
std::string rangeProblem(const ServiceIntervals& intervals) {
  if (intervals.miles && (*intervals.miles < 1 || *intervals.miles > mostMiles)) {
    return "an interval by mileage is 1 to " + std::to_string(mostMiles) + " " + distanceName(intervals.distanceUnit);
  }
  if (intervals.time) {
    const TimeUnitName& name = unitName(intervals.time->unit);
    if (intervals.time->count < 1 || intervals.time->count > name.most) {
      return "an interval in " + std::string(name.many) + " is 1 to " + std::to_string(name.most);
    }
  }
  return {};
}

// One part: a whole number and a unit. Empty when it reads.
std::string readPart(std::string_view part, ServiceIntervals& intervals) {
  const std::string shown = quotedForMessage(part);
  std::size_t digits = 0;
  while (digits < part.size() && part[digits] >= '0' && part[digits] <= '9') ++digits;
  if (digits == 0) return shown + ": an interval begins with a whole number";
  const std::string_view unit = sideFileTrimmed(part.substr(digits));
  long long count = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    count = count * 10 + (part[i] - '0');
    if (count > mostMiles) count = mostMiles + 1LL;  // out of every range, and no overflow
  }
  if (const std::optional<DistanceUnit> distance = distanceUnitNamed(unit)) {
    if (intervals.miles) return "two intervals by mileage";
    if (count < 1 || count > mostMiles) {
      return shown + ": an interval by mileage is 1 to " + std::to_string(mostMiles) + " " + distanceName(*distance);
    }
    intervals.miles = static_cast<int>(count);
    intervals.distanceUnit = *distance;
    return {};
  }
  if (const std::optional<TimeUnitName> name = unitNamed(unit)) {
    if (intervals.time) return "two intervals by time";
    if (count < 1 || count > name->most) {
      return shown + ": an interval in " + std::string(name->many) + " is 1 to " + std::to_string(name->most);
    }
    intervals.time = TimeInterval{static_cast<int>(count), name->unit};
    return {};
  }
  if (unit.empty()) return shown + ": the number needs a unit (miles, km, hours, days, weeks, months or years)";
  return shown + ": the unit is miles, km, hours, days, weeks, months or years";
}

// One line of the file, already without its line end. Returns the problem, or empty;
// `isService` says whether the line named a service.
std::string readLine(std::string_view text, IntervalsLine& out, bool& isService) {
  isService = false;
  text = sideFileTrimmed(text);
  if (text.empty() || text.front() == '#') return {};
  isService = true;
  std::string name;
  std::string_view rest;
  if (text.front() == '"') {
    std::size_t i = 1;
    for (;; ++i) {
      if (i >= text.size()) return "the quote before the service is never closed";
      if (text[i] != '"') {
        name += text[i];
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        name += '"';
        ++i;
      } else {
        break;
      }
    }
    rest = sideFileTrimmed(text.substr(i + 1));
    if (rest.empty() || rest.front() != ':') return "a colon goes after the quoted service";
    rest.remove_prefix(1);
    name = std::string(sideFileTrimmed(name));
  } else {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return "no colon: a line is SERVICE: 5000 miles, 6 months";
    name = std::string(sideFileTrimmed(text.substr(0, colon)));
    rest = text.substr(colon + 1);
  }
  if (name.empty()) return "no service before the colon";
  std::string problem;
  out.stored = storedService(name, problem);
  if (!problem.empty()) return problem;
  out.service = std::move(name);
  return readParts(rest, out.comment, [&out](std::string_view part) { return readPart(part, out.intervals); });
}

// A section line, "[log N]" (blanks and case free): true when the line is one, with its
// log or the problem.
bool readSection(std::string_view text, int& log, std::string& problem) {
  text = sideFileTrimmed(text);
  if (text.empty() || text.front() != '[') return false;
  const auto hash = text.find('#');
  if (hash != std::string_view::npos) text = sideFileTrimmed(text.substr(0, hash));
  const std::string_view usage = ": a section is [log N], N the log's number";
  if (text.back() != ']') {
    problem = quotedForMessage(text) + std::string(usage);
    return true;
  }
  std::string_view inside = sideFileTrimmed(text.substr(1, text.size() - 2));
  if (inside.size() < 3 || !equalIgnoringAsciiCase(inside.substr(0, 3), "log")) {
    problem = quotedForMessage(text) + std::string(usage);
    return true;
  }
  const std::string_view digits = sideFileTrimmed(inside.substr(3));
  long long n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      problem = quotedForMessage(text) + std::string(usage);
      return true;
    }
    n = std::min<long long>(n * 10 + (c - '0'), largestSectionLog + 1LL);
  }
  if (digits.empty() || n < 1 || n > largestSectionLog) {
    problem = quotedForMessage(text) + ": a log's number is 1 to " + std::to_string(largestSectionLog);
    return true;
  }
  log = static_cast<int>(n);
  return true;
}

}  // namespace

std::string unitRefusal(const std::vector<IntervalsLine>& lines, DistanceUnit logUnit, int log) {
  for (const IntervalsLine& line : lines) {
    if (!line.intervals.miles || intervalIn(line.intervals, logUnit).count) continue;
    const bool inHours = line.intervals.distanceUnit == DistanceUnit::hours;
    return std::string(intervalsFileName) + ":" + std::to_string(line.line) + ": " + quotedForMessage(line.service) +
           (inHours ? ": an interval in hours is for a log kept in hours, and log " + std::to_string(log) +
                          " is kept in " + distanceName(logUnit)
                    : ": log " + std::to_string(log) + " is kept in hours, so its interval by mileage is in hours");
  }
  return {};
}

IntervalsReading parseIntervals(std::string_view text) {
  IntervalsReading reading;
  int number = 0;
  int section = 0;
  for (const SideFileLine& span : sideFileLines(text)) {
    ++number;
    const std::string_view lineText = span.in(text);
    std::string problem;
    int log = 0;
    if (readSection(lineText, log, problem)) {
      for (const IntervalsSection& earlier : reading.sections) {
        if (problem.empty() && earlier.log == log) {
          problem = "[log " + std::to_string(log) + "] is on line " + std::to_string(earlier.line) + " already";
        }
      }
      if (!problem.empty()) return {{}, {}, std::string(intervalsFileName) + ":" + std::to_string(number) + ": " + problem};
      section = log;
      reading.sections.push_back({log, number});
      continue;
    }
    IntervalsLine line;
    line.line = number;
    line.log = section;
    bool isService = false;
    problem = readLine(lineText, line, isService);
    if (problem.empty() && isService) {
      for (const IntervalsLine& earlier : reading.services) {
        if (earlier.log == line.log && sameService(earlier.stored, line.stored)) {
          problem = quotedForMessage(line.service) + " is on line " + std::to_string(earlier.line) + " already";
          break;
        }
      }
    }
    if (!problem.empty()) {
      return {{}, {}, std::string(intervalsFileName) + ":" + std::to_string(number) + ": " + problem};
    }
    if (isService) reading.services.push_back(std::move(line));
  }
  return reading;
}

std::vector<IntervalsLine> intervalsForLog(const std::vector<IntervalsLine>& lines, int log) {
  std::vector<IntervalsLine> kept;
  for (const IntervalsLine& line : lines) {
    if (line.log == log && log != 0) {
      kept.push_back(line);
      continue;
    }
    if (line.log != 0) continue;
    bool overridden = false;
    for (const IntervalsLine& own : lines) overridden = overridden || (log != 0 && own.log == log && sameService(own.stored, line.stored));
    if (!overridden) kept.push_back(line);
  }
  return kept;
}

std::string intervalsLine(std::string_view service, const ServiceIntervals& intervals) {
  std::string line;
  const bool quote = service.find(':') != std::string_view::npos || service.empty() || service.front() == '#' ||
                     service.front() == '"' || service.front() == '[';
  if (quote) {
    line += '"';
    for (char c : service) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  } else {
    line += service;
  }
  line += ':';
  if (intervals.miles) line += " " + std::to_string(*intervals.miles) + " " + distanceAfter(intervals.distanceUnit, *intervals.miles);
  if (intervals.miles && intervals.time) line += ',';
  if (intervals.time) line += " " + intervalText(*intervals.time);
  return line;
}

IntervalsEdit setIntervals(std::string_view text, std::string_view service, const ServiceIntervals& given, int log) {
  const IntervalsReading reading = parseIntervals(text);
  if (!reading.error.empty()) return {{}, reading.error};
  const std::string name(sideFileTrimmed(service));
  if (name.empty()) return {{}, "a service needs a name"};
  if (log < 0 || log > largestSectionLog) return {{}, "a log's number is 1 to " + std::to_string(largestSectionLog)};
  std::string problem;
  const std::string stored = storedService(name, problem);
  if (problem.empty()) problem = rangeProblem(given);
  if (!problem.empty()) return {{}, problem};

  const IntervalsLine* existing = nullptr;
  for (const IntervalsLine& line : reading.services) {
    if (line.log == log && sameService(line.stored, stored)) existing = &line;
  }
  const std::vector<SideFileLine> lines = sideFileLines(text);
  IntervalsEdit edit;
  if (existing) {
    ServiceIntervals merged = existing->intervals;
    if (given.miles) {
      merged.miles = given.miles;
      merged.distanceUnit = given.distanceUnit;
    }
    if (given.time) merged.time = given.time;
    std::string line = intervalsLine(existing->service, merged);
    if (!existing->comment.empty()) line += "  " + existing->comment;
    edit.text = withLineReplaced(text, lines[static_cast<std::size_t>(existing->line - 1)], line);
    return edit;
  }
  const std::string_view lineEnd = addedLineEnd(lines);
  const std::string newLine = intervalsLine(name, given) + std::string(lineEnd);

  // The lines of the part the new line goes in: [first, end) of `lines`, 0-based.
  std::optional<std::size_t> first, end;
  for (std::size_t i = 0; i < reading.sections.size(); ++i) {
    const IntervalsSection& section = reading.sections[i];
    if (!end && log == 0) {
      first = 0;
      end = static_cast<std::size_t>(section.line - 1);
    }
    if (section.log == log) {
      first = static_cast<std::size_t>(section.line);
      end = i + 1 < reading.sections.size() ? static_cast<std::size_t>(reading.sections[i + 1].line - 1) : lines.size();
    }
  }
  if (log == 0 && !first) {
    first = 0;
    end = lines.size();
  }
  if (!first) {
    // A section of its own at the end, a blank line before it.
    edit.text.assign(text);
    if (!edit.text.empty() && edit.text.back() != '\n') edit.text += lineEnd;
    if (!edit.text.empty()) edit.text += lineEnd;
    edit.text += "[log " + std::to_string(log) + "]" + std::string(lineEnd) + newLine;
    return edit;
  }
  // After the part's last line that is not blank (its header when it has none), so the
  // blank lines before the next section stay before it.
  std::size_t after = *first;  // the index of the line it follows, plus one; 0: the file's start
  for (std::size_t i = *first; i < *end; ++i) {
    if (!sideFileTrimmed(lines[i].in(text)).empty()) after = i + 1;
  }
  const std::size_t at = after == 0 ? (lines.empty() ? 0 : lines.front().begin) : lines[after - 1].next;
  edit.text.assign(text.substr(0, at));
  if (!edit.text.empty() && edit.text.back() != '\n') edit.text += lineEnd;
  edit.text += newLine;
  edit.text.append(text.substr(at));
  return edit;
}

IntervalsText readIntervalsText() { return readSideFile(intervalsFile); }

IntervalsReading readIntervals() {
  const IntervalsText file = readIntervalsText();
  if (!file.error.empty()) return {{}, {}, file.error};
  return parseIntervals(file.text);
}

void writeIntervals(std::string_view text) { writeSideFile(intervalsFile, text); }

}  // namespace tanvel
