// The forecast's cells, table, heading and JSON.
#include "formats/ForecastOutput.h"

#include "core/LocalNumbers.h"

#include <cmath>
#include <cstdio>

#include "formats/Json.h"
#include "core/Text.h"
#include "formats/TextTable.h"
#include "core/Cp437.h"
#include "formats/DateContradictions.h"

namespace tanvel {
namespace {

// Presents a computed forecast in two forms, text for people and JSON for programs, without
// working out any due date itself. The small helpers turn optional values into "-" or null, the
// cell functions join a service's values into table columns, and forecastText and forecastJson put
// these together with the driving rate and the notes. Both filter services through dueNow when
// only what is due is wanted. The JSON also goes back to the log's records to give dates as they
// were stored.
const char* const none = "-";

std::string isoOrNone(const std::optional<Date>& day) { return day ? isoText(*day) : none; }

Json isoOrNull(const std::optional<Date>& day) { return day ? Json(isoText(*day)) : Json(nullptr); }

Json numberOrNull(const std::optional<double>& value) { return value ? jsonNumber(*value) : Json(nullptr); }

Json textOrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

// Marks one interval, not the whole service: mileage and time have sources of their own, so a cell
// may carry "~" on either part or on both.
std::string learnedMark(IntervalSource source) { return source == IntervalSource::learned ? "~" : ""; }

// Joins the mileage and time intervals with a comma, whichever of them exist. The "*" after the
// unit refers to the line convertedNote writes, so the two have to change together.
std::string intervalCell(const ServiceForecast& f, DistanceUnit unit, const NumberConventions& numbers) {
  std::string cell;
  if (f.mileageInterval) {
    cell = learnedMark(f.mileageSource) + localNumber(milesText(*f.mileageInterval), numbers) + " " + distanceShort(unit) +
           (f.convertedFrom ? "*" : "");
  }
  if (f.timeInterval) {
    if (!cell.empty()) cell += ", ";
    cell += learnedMark(f.timeSource) + intervalText(*f.timeInterval);
  }
  return cell.empty() ? none : cell;
}

// "never" depends on the count of performances alone; a service that was done shows its last date,
// its last mileage or both.
std::string lastDoneCell(const ServiceForecast& f, DistanceUnit unit, const NumberConventions& numbers) {
  if (f.performances == 0) return "never";
  std::string cell = f.lastDate ? isoText(*f.lastDate) : "";
  if (f.lastMileage) {
    cell += (cell.empty() ? "" : ", ") + localNumber(milesText(*f.lastMileage), numbers) + " " + distanceShort(unit);
  }
  return cell;
}

// A reason stands alone when there is no status name and in brackets after it when there is one;
// with neither the cell is "-".
std::string statusCell(const ServiceForecast& f) {
  const std::string status = dueStatusName(f.status);
  if (f.reason.empty()) return status.empty() ? none : status;
  return status.empty() ? f.reason : status + " (" + f.reason + ")";
}

// Cuts blanks at both ends and keeps those inside. The early return for a text of blanks alone
// matters, since there is no last character to measure to.
std::string trimmedText(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}


// The stored dates beside the forecast's days: of the last record, in record order, that
// counts and is dated that day (and for a service is a performance of it; for the
// rate's days has the mileage the rate took). Each date read once.
struct StoredDates {
  Json rateFirst = nullptr, rateLast = nullptr;
  // Runs parallel to forecast.services, one place for each, null until a record matches.
  std::vector<Json> lastDone;

  StoredDates(const Forecast& forecast, const std::vector<NumberedRecord>& records, int currentYear)
      : lastDone(forecast.services.size(), nullptr) {
    const DrivingRate& rate = forecast.rate;
    for (const NumberedRecord& numbered : records) {
      const LogRecord& record = numbered.record;
      const double mileage = record.mileage();
      // Written as a negation so that a mileage that is not a number is skipped along with those
      // below 1.
      if (!(mileage >= 1)) continue;
      const std::optional<Date> day = monthDayYear(record.date(), currentYear);
      if (!day) continue;
      // Mileages are compared exactly, so this finds only a record whose value the rate holds
      // unrounded. Later matches overwrite earlier ones, which is how the last record in order
      // wins.
      if (rate.firstDay && *day == *rate.firstDay && mileage == rate.firstMileage) rateFirst = fieldText(record.date());
      if (rate.lastDay && *day == *rate.lastDay && mileage == rate.lastMileage) rateLast = fieldText(record.date());
      for (std::size_t i = 0; i < forecast.services.size(); ++i) {
        const ServiceForecast& f = forecast.services[i];
        if (f.lastDate && *day == *f.lastDate && isPerformanceOf(record.service(), f.stored)) {
          lastDone[i] = fieldText(record.date());
        }
      }
    }
  }
};

Json timeIntervalJson(const std::optional<TimeInterval>& interval) {
  if (!interval) return nullptr;
  // Indexed by the enum's value, so the names have to stay in the order of the interval's units.
  static const char* const units[] = {"days", "weeks", "months", "years"};
  return Json{{"count", interval->count}, {"unit", units[static_cast<int>(interval->unit)]},
              {"text", intervalText(*interval)}};
}

Json sourceJson(IntervalSource source) { return textOrNull(intervalSourceName(source)); }

}  // namespace

// Rounds to a whole number, halves away from zero: 7499.5 gives "7500", and -0.4 gives "0" where
// printf would write "-0". Values from 1e15 up, and those that are not numbers, go to snprintf,
// because llround has no defined result for what a long long cannot hold.
std::string milesText(double value) {
  if (std::fabs(value) < 1e15) return std::to_string(std::llround(value));
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

std::string rateText(double milesPerDay) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", milesPerDay);
  return text;
}

// The values fill ForecastRow by position, so their order has to follow its fields. The due
// mileage carries no unit, unlike the two cells before it.
ForecastRow forecastRow(const ServiceForecast& f, DistanceUnit unit, const NumberConventions& numbers) {
  return {f.service,
          lastDoneCell(f, unit, numbers),
          intervalCell(f, unit, numbers),
          f.dueMileage ? localNumber(milesText(*f.dueMileage), numbers) : none,
          isoOrNone(f.forecastDay),
          f.setBy == SetBy::none ? none : setByName(f.setBy),
          statusCell(f)};
}

// Row i belongs to service i; nothing is filtered or sorted here.
std::vector<ForecastRow> forecastRows(const Forecast& forecast, const NumberConventions& numbers) {
  std::vector<ForecastRow> rows;
  rows.reserve(forecast.services.size());
  for (const ServiceForecast& f : forecast.services) rows.push_back(forecastRow(f, forecast.distance, numbers));
  return rows;
}

// The argument is the unit converted to, so the file's unit is the other one: a km log reads
// "gives it in miles, converted to whole km".
std::string convertedNote(DistanceUnit unit) {
  const bool toKm = unit == DistanceUnit::km;
  return std::string("* intervals.txt gives it in ") + (toKm ? "miles" : "km") + ", converted to whole " +
         (toKm ? "km" : "miles") + " (1 mile = 1.609344 km)";
}

// One converted service is enough, as the note names no service and reads the same for all.
std::string convertedLine(const Forecast& forecast) {
  for (const ServiceForecast& f : forecast.services) {
    if (f.convertedFrom) return convertedNote(forecast.distance);
  }
  return {};
}

std::string notDoneLine(const Forecast& forecast) {
  if (forecast.notDone.empty()) return {};
  std::string line = "Not done in this log: ";
  for (std::size_t i = 0; i < forecast.notDone.size(); ++i) line += (i ? ", " : "") + forecast.notDone[i];
  return line;
}

// Each note ends its own line, and the result is empty when there is nothing to say, which
// forecastText uses to leave out the blank line before the notes.
std::string forecastNotes(const Forecast& forecast) {
  std::string notes;
  const std::string notDone = notDoneLine(forecast);
  if (!notDone.empty()) notes += notDone + "\n";
  for (const MisdatedRecord& m : forecast.misdated) notes += misdatedText(m) + "\n";
  return notes;
}

bool dueNow(const ServiceForecast& f) { return f.status == DueStatus::overdue || f.status == DueStatus::due; }

// Returns an empty text when onlyDue is set and nothing is due, so a caller can tell that there is
// nothing to report. Otherwise it writes the heading, the rate, the table with its legend, and the
// notes, in that order.
std::string forecastText(const Forecast& forecast, const ForecastSubject& subject, bool onlyDue) {
  using Align = TextTable::Align;
  // One alignment for each of the seven columns; the heading and every row below must keep to the
  // same count and order.
  TextTable table({Align::left, Align::left, Align::right, Align::right, Align::left, Align::left, Align::left});
  table.add({"SERVICE", "LAST DONE", "INTERVAL", "DUE AT", "DUE ON", "SET BY", "STATUS"});
  // Set only for services that get a row, so the legend explains no mark on account of a service
  // that was filtered out.
  bool learned = false, fromFile = false, converted = false;
  for (const ServiceForecast& f : forecast.services) {
    if (onlyDue && !dueNow(f)) continue;
    const ForecastRow row = forecastRow(f, forecast.distance);
    converted = converted || f.convertedFrom;
    table.add({row.service, row.lastDone, row.interval, row.dueAtMileage, row.dueOnDay, row.setBy, row.status});
    learned = learned || f.mileageSource == IntervalSource::learned || f.timeSource == IntervalSource::learned;
    fromFile = fromFile || f.mileageSource == IntervalSource::file || f.timeSource == IntervalSource::file;
  }
  // The heading counts as a row, so one row means no services.
  if (onlyDue && table.rows() == 1) return {};

  const std::string vehicle = fieldText(subject.vehicle);
  const std::string unit = distanceName(forecast.distance);
  std::string out = "Log " + std::to_string(subject.log) + (vehicle.empty() ? "" : ", " + vehicle) + ", on " +
                    isoText(forecast.today) + ": ";
  if (!forecast.todayMileage) {
    out += "no mileage (no record has one; give --mileage M)\n";
  } else {
    out += (forecast.mileageGiven ? "" : "about ") + milesText(*forecast.todayMileage) + " " + unit +
           (forecast.mileageGiven ? " as given\n" : "\n");
  }
  const DrivingRate& rate = forecast.rate;
  // A rate with a value is taken to have both its days, which are read below without a check; a
  // rate without one gives its reason instead.
  if (rate.milesPerDay) {
    out += "Driving rate: " + rateText(*rate.milesPerDay) + " " + unit + " a day, from " + milesText(rate.firstMileage) +
           " " + unit + " on " + isoText(*rate.firstDay) + " to " + milesText(rate.lastMileage) + " " + unit + " on " +
           isoText(*rate.lastDay) + " (" + std::to_string(rate.spanDays()) + " days)\n";
  } else {
    out += "Driving rate: none, " + rate.reason + "; no day by mileage\n";
  }
  if (forecast.recordsAfterToday > 0) {
    out += "As of " + isoText(forecast.today) + ": the " + std::to_string(forecast.recordsAfterToday) +
           (forecast.recordsAfterToday == 1 ? " record" : " records") + " after it left out\n";
  }
  out += "\n";
  // Reached with the heading alone only when onlyDue is off, since the return above took the other
  // case. The two messages tell a log with nothing to look for from one where no preset was ever
  // done.
  if (table.rows() == 1) {
    out += forecast.notDone.empty() ? "No services: the presets have no text and intervals.txt names none.\n"
                                    : "No services: none of the presets was done in this log.\n";
  } else {
    out += table.text();
    if (learned) {
      out += std::string("~ learned from the log's own history") +
             (fromFile ? "; the others are from intervals.txt" : "") + "\n";
    }
    if (converted) out += convertedNote(forecast.distance) + "\n";
  }
  // A mail of what is due, --only-due's, names no preset the log never did.
  Forecast dueNotes;
  // Only the misdated records are copied, so notDone stays empty and notDoneLine adds nothing.
  if (onlyDue) dueNotes.misdated = forecast.misdated;
  const std::string notes = forecastNotes(onlyDue ? dueNotes : forecast);
  if (!notes.empty()) out += "\n" + notes;
  return out;
}

// Unlike the text, this gives a whole document even when nothing is due, with an empty services
// array. onlyDue filters the services alone: notDone and misdated are written in full. within is
// only passed on to the document and selects nothing here.
Json forecastJson(const Forecast& forecast, const ForecastSubject& subject, const std::vector<NumberedRecord>& records,
                  int within, bool onlyDue) {
  const DrivingRate& rate = forecast.rate;
  const StoredDates stored(forecast, records, subject.currentYear);
  // The rate's mileages are plain numbers, so their days decide whether they mean anything:
  // without a first or last day the mileage beside it is null and not a misleading 0.
  Json rateJson = {
      {"milesPerDay", numberOrNull(rate.milesPerDay)},
      {"firstDate", isoOrNull(rate.firstDay)},
      {"storedFirstDate", stored.rateFirst},
      {"firstMileage", rate.firstDay ? numberOrNull(rate.firstMileage) : Json(nullptr)},
      {"lastDate", isoOrNull(rate.lastDay)},
      {"storedLastDate", stored.rateLast},
      {"lastMileage", rate.lastDay ? numberOrNull(rate.lastMileage) : Json(nullptr)},
      {"spanDays", rate.spanDays()},
      {"reason", textOrNull(rate.reason)},
  };

  Json services = Json::array();
  // i counts all the forecast's services, including those skipped, because stored.lastDone is
  // indexed that way; a position in the filtered output would pick another service's date.
  for (std::size_t i = 0; i < forecast.services.size(); ++i) {
    const ServiceForecast& f = forecast.services[i];
    if (onlyDue && !dueNow(f)) continue;
    // Most texts come twice, trimmed for reading and as stored. The stored service is the preset's
    // own entry when the service has one and the presets were given, else the forecast's text
    // untrimmed. A preset or line number of 0 means none and becomes null.
    services.push_back({
        {"service", trimmedText(f.service)},
        {"storedService", f.preset > 0 && subject.presets ? cp437ToUtf8(subject.presets->entry(f.preset)) : f.service},
        {"preset", f.preset > 0 ? Json("F" + std::to_string(f.preset)) : Json(nullptr)},
        {"intervalsLine", f.fileLine > 0 ? Json(f.fileLine) : Json(nullptr)},
        {"performances", f.performances},
        {"lastRecord", f.lastRecord},
        {"datedPerformances", f.datedPerformances},
        {"lastMileage", numberOrNull(f.lastMileage)},
        {"lastDate", isoOrNull(f.lastDate)},
        {"storedLastDate", stored.lastDone[i]},
        {"mileageInterval", numberOrNull(f.mileageInterval)},
        {"mileageIntervalFrom", sourceJson(f.mileageSource)},
        {"mileageIntervalConvertedFrom", f.convertedFrom ? Json{{"count", f.convertedFrom->count},
                                                                {"unit", distanceName(f.convertedFrom->unit)}}
                                                         : Json(nullptr)},
        {"timeInterval", timeIntervalJson(f.timeInterval)},
        {"timeIntervalFrom", sourceJson(f.timeSource)},
        {"dueMileage", numberOrNull(f.dueMileage)},
        {"dueDateByMileage", isoOrNull(f.dayByMileage)},
        {"dueDateByTime", isoOrNull(f.dayByTime)},
        {"dueDate", isoOrNull(f.forecastDay)},
        {"setBy", textOrNull(setByName(f.setBy))},
        {"status", textOrNull(dueStatusName(f.status))},
        {"reason", textOrNull(f.reason)},
    });
  }
  Json notDone = Json::array();
  for (const std::string& name : forecast.notDone) notDone.push_back(trimmedText(name));
  Json misdated = Json::array();
  for (const MisdatedRecord& m : forecast.misdated) {
    // otherIs tells where the other record lies by mileage, the reverse of afterOther: if record
    // 91 comes after record 90, record 90 is "below".
    misdated.push_back({{"record", m.record},
                        {"date", isoText(m.date)},
                        {"mileage", numberOrNull(m.mileage)},
                        {"other", m.other},
                        {"otherDate", isoText(m.otherDate)},
                        {"otherMileage", numberOrNull(m.otherMileage)},
                        {"otherIs", m.afterOther ? "below" : "above"},
                        {"text", misdatedText(m)}});
  }
  // The head, with the document's kind, version and units, comes first, and the forecast's own
  // members are merged into it.
  Json document = jsonDocument("forecast", 3, subject.units);
  document.update(Json{
      {"log", subject.log},
      {"name", fieldText(subject.vehicle)},
      {"storedName", cp437ToUtf8(subject.vehicle)},
      {"today", isoText(forecast.today)},
      {"mileage", numberOrNull(forecast.todayMileage)},
      {"mileageGiven", forecast.mileageGiven},
      {"within", within},
      {"rate", rateJson},
      {"services", services},
      {"notDone", notDone},
      {"misdated", misdated},
      {"recordsAfterToday", forecast.recordsAfterToday},
  });
  return document;
}

}  // namespace tanvel
