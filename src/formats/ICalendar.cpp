// The forecast's events, alarms, UIDs and folding as iCalendar text.
#include "formats/ICalendar.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/Cp437.h"
#include "core/Failure.h"
#include "core/Text.h"
#include "formats/Digest.h"
#include "formats/ForecastOutput.h"

namespace tanvel {
namespace {

constexpr std::size_t longestLine = 75;  // octets, without the CR LF
constexpr std::string_view weekBeforeAtNine = "-P6DT15H";
constexpr std::string_view onTheDayAtNine = "PT9H";

std::string dateValue(const Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
  return text;
}

std::string stampValue(std::int64_t seconds) {
  const std::int64_t day = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  const auto inDay = static_cast<int>(seconds - day * 86400);
  const Date d = dateOfDay(static_cast<long>(day));
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", d.year, d.month, d.day, inDay / 3600,
                inDay / 60 % 60, inDay % 60);
  return text;
}

long sequenceOf(std::int64_t seconds) {
  const std::int64_t since = seconds - static_cast<std::int64_t>(dayNumber({2000, 1, 1})) * 86400;
  if (since <= 0) return 0;
  const std::int64_t minutes = since / 60;
  return minutes > 2147483647 ? 2147483647L : static_cast<long>(minutes);
}

std::string sourceText(IntervalSource source) {
  return source == IntervalSource::file ? "from intervals.txt" : "learned from the log";
}

std::string logName(std::string_view stored) { return fieldText(stored); }

// What the event says: which measure set the day, both due points, the last time it
// was done and the driving rate the day by mileage rests on.
std::string description(const ServiceForecast& f, const Forecast& forecast) {
  const std::string unit = std::string(" ") + distanceName(forecast.distance);
  std::vector<std::string> lines;
  switch (f.setBy) {
    case SetBy::mileage: lines.push_back("Set by mileage: due at " + milesText(*f.dueMileage) + unit + "."); break;
    case SetBy::time:
      lines.push_back("Set by time: due " + intervalText(*f.timeInterval) + " after it was last done.");
      break;
    case SetBy::both: lines.push_back("Set by mileage and by time, which fall on the same day."); break;
    case SetBy::none: break;
  }
  if (!f.mileageInterval) {
    lines.push_back("By mileage: no interval.");
  } else {
    std::string line = "By mileage: every " + milesText(*f.mileageInterval) + unit + " (" + sourceText(f.mileageSource) +
                       (f.convertedFrom ? ", as " + std::to_string(f.convertedFrom->count) + " " +
                                              distanceName(f.convertedFrom->unit) + " converted"
                                        : std::string()) +
                       "), due at " + milesText(*f.dueMileage) + unit;
    line += f.dayByMileage ? ", on " + isoText(*f.dayByMileage) + "." : ", no day without a driving rate.";
    lines.push_back(line);
  }
  if (!f.timeInterval) {
    lines.push_back("By time: no interval.");
  } else {
    std::string line = "By time: every " + intervalText(*f.timeInterval) + " (" + sourceText(f.timeSource) + ")";
    line += f.dayByTime ? ", due on " + isoText(*f.dayByTime) + "." : ", never done on a date that reads.";
    lines.push_back(line);
  }
  std::string last = "Last done at " + milesText(*f.lastMileage) + unit;
  if (f.lastDate) last += ", last on " + isoText(*f.lastDate);
  lines.push_back(last + ".");
  const DrivingRate& rate = forecast.rate;
  if (rate.milesPerDay) {
    lines.push_back("Driving rate: " + rateText(*rate.milesPerDay) + unit + " a day over the " +
                    std::to_string(rate.spanDays()) + " days from " + isoText(*rate.firstDay) + " to " +
                    isoText(*rate.lastDay) + ".");
  } else {
    lines.push_back("No driving rate: " + rate.reason + ".");
  }
  if (forecast.todayMileage) {
    lines.push_back("Mileage on " + isoText(forecast.today) + ": " + (forecast.mileageGiven ? "" : "about ") +
                    milesText(*forecast.todayMileage) + (forecast.distance == DistanceUnit::miles ? "" : unit) +
                    (forecast.mileageGiven ? ", as given." : "."));
  }
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

std::string escapedText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case ';': out += "\\;"; break;
      case ',': out += "\\,"; break;
      case '\r':
        if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        out += "\\n";
        break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

std::string foldedLine(std::string_view line) {
  std::string out;
  out.reserve(line.size() + line.size() / 64 * 3 + 2);
  std::size_t limit = longestLine;
  while (line.size() > limit) {
    std::size_t cut = limit;
    // Never between the bytes of one character: back to the start of the one at the cut.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line.substr(0, cut));
    out += "\r\n ";
    line.remove_prefix(cut);
    limit = longestLine - 1;  // the blank that continues the line counts
  }
  out.append(line);
  out += "\r\n";
  return out;
}

std::string eventUid(const CalendarLog& log, std::string_view storedService) {
  storedService = withoutTrailingBlanks(storedService);
  std::string key = log.folder;
  key += '\0';
  key += std::to_string(log.number);
  key += '\0';
  for (char c : storedService) key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  const std::string digest = sha256Hex(key);
  if (digest.empty()) throw Failure{Failure::illegalFunctionCall, "eventUid", "the SHA-256 digest failed"};
  const std::string uid = digest.substr(0, 32);
  return uid + "@tanvel";
}

std::string forecastCalendar(const Forecast& forecast, const CalendarLog& log, std::int64_t stampSeconds) {
  const std::string vehicle = logName(log.name);
  const std::string stamp = stampValue(stampSeconds);
  const std::string sequence = std::to_string(sequenceOf(stampSeconds));
  std::string out;
  auto line = [&out](std::string_view text) { out += foldedLine(text); };
  line("BEGIN:VCALENDAR");
  line("VERSION:2.0");
  line("PRODID:-//TANVEL//Service forecast//EN");
  line("CALSCALE:GREGORIAN");
  const std::string onVehicle = vehicle.empty() ? "" : " \u2014 " + vehicle;
  for (const ServiceForecast& f : forecast.services) {
    // What is due or overdue rings on the day the file is made: on its own day, past,
    // no calendar would ring at all.
    const bool now = f.status == DueStatus::overdue || f.status == DueStatus::due;
    if (!now && !f.forecastDay) continue;
    const Date day = now ? forecast.today : *f.forecastDay;
    std::string summary = f.service + " due" + onVehicle;
    if (f.status == DueStatus::overdue) {
      summary = f.service + " overdue" + (f.forecastDay ? " since " + isoText(*f.forecastDay) : "") + onVehicle;
    } else if (now) {
      summary = f.service + " due today" + onVehicle;
    }
    line("BEGIN:VEVENT");
    line("UID:" + eventUid(log, f.stored));
    line("DTSTAMP:" + stamp);
    line("SEQUENCE:" + sequence);
    line("DTSTART;VALUE=DATE:" + dateValue(day));
    line("DTEND;VALUE=DATE:" + dateValue(addDays(day, 1)));
    line("SUMMARY:" + escapedText(summary));
    line("DESCRIPTION:" + escapedText(description(f, forecast)));
    // A reminder, not time taken: the day stays free in the calendar.
    line("TRANSP:TRANSPARENT");
    // An all-day event's relative trigger counts from the day's local midnight, so 09:00
    // a week before is 6 days 15 hours before it. Local time, not UTC: the user's morning.
    const auto alarm = [&line](std::string_view trigger, const std::string& text) {
      line("BEGIN:VALARM");
      line("ACTION:DISPLAY");
      line("TRIGGER:" + std::string(trigger));
      line("DESCRIPTION:" + escapedText(text));
      line("END:VALARM");
    };
    if (!now) alarm(weekBeforeAtNine, f.service + " due in a week" + onVehicle);
    alarm(onTheDayAtNine, summary);
    line("END:VEVENT");
  }
  line("END:VCALENDAR");
  return out;
}

}  // namespace tanvel
