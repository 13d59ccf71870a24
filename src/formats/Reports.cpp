// The services-due and summary texts and JSON.
#include "formats/Reports.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/LocalNumbers.h"
#include "formats/Json.h"
#include "core/Text.h"
#include "formats/TextTable.h"
#include "core/Cp437.h"
#include "core/Numbers.h"
#include "models/ServicesDue.h"
#include "models/Summaries.h"

namespace tanvel {
namespace {

// Two decimals, as the screens' masks show an amount (#####.##): their rounding, which is
// not printf's (2.675 shows as 2.68 there), without the field.
std::string amount(float value) { return decimalPlaces(value, 2); }

// Changes ASCII a to z and leaves other bytes alone, whatever the locale; it is used for the
// distance name in a heading.
std::string upper(std::string text) {
  for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return text;
}

// The amount the screens show, as a JSON number.
Json amountJson(float value) { return jsonNumber(std::stod(amount(value))); }

}  // namespace

// Both forms walk the ten presets in order and put the same question, dueAt(mileage), so they list
// the same services. They differ when onlyDue finds none: the JSON is still a whole document with
// an empty services array, while the text is an empty string.
std::string dueReport(const std::array<ServiceHistory, 10>& histories, const PresetTable& presets, int logNumber,
                      float mileage, bool onlyDue, bool json, int currentYear, const LogUnits& units) {
  if (json) {
    Json document = jsonDocument(dueKind, dueVersion, units);
    document["log"] = logNumber;
    document["mileage"] = jsonNumber(mileage);
    // A reference into the document, whose members ordered_json keeps in a vector. Adding another
    // member to `document` while it is in use could move them and leave it dangling, so log and
    // mileage are set first.
    Json& services = document["services"] = Json::array();
    for (int k = 1; k <= 10; ++k) {
      // Presets are numbered from 1, as the keys F1 to F10 are, and the array from 0: F3 is
      // histories[2] and presets.entry(3).
      const ServiceHistory& h = histories[static_cast<std::size_t>(k - 1)];
      const bool due = h.dueAt(mileage);
      if (onlyDue && !due) continue;
      const bool found = h.matchCount > 0;
      services.push_back({{"key", "F" + std::to_string(k)},
                          {"service", fieldText(presets.entry(k))},
                          {"storedService", cp437ToUtf8(presets.entry(k))},
                          {"matches", jsonNumber(h.matchCount)},
                          {"firstMileage", jsonNumber(h.firstMileage)},
                          {"lastMileage", jsonNumber(h.lastMileage)},
                          {"lastDate", found ? jsonDate(h.lastDate, currentYear) : Json(nullptr)},
                          {"storedLastDate", found ? Json(cp437ToUtf8(h.lastDate)) : Json(nullptr)},
                          {"averageInterval", jsonNumber(h.averageInterval)},
                          {"due", due}});
    }
    return document.dump(2) + "\n";
  }
  using Align = TextTable::Align;
  TextTable table({Align::left, Align::left, Align::right, Align::right, Align::left});
  const bool miles = units.distance == DistanceUnit::miles;
  // Miles keep the fixed heading; another unit puts its name there, so kilometres give "LAST KM".
  table.add({"SERVICE", "LAST DATE", miles ? std::string("LAST MILEAGE") : "LAST " + upper(distanceName(units.distance)),
             "AVERAGE", "DUE"});
  for (int k = 1; k <= 10; ++k) {
    const ServiceHistory& h = histories[static_cast<std::size_t>(k - 1)];
    const bool due = h.dueAt(mileage);
    if (onlyDue && !due) continue;
    table.add({fieldText(presets.entry(k)), fieldText(h.lastDate), decimalText(h.lastMileage),
               decimalText(h.averageInterval), due ? "due" : ""});
  }
  // The heading counts as a row, so 1 means no service was added. Without onlyDue all ten are
  // listed and this cannot happen.
  if (table.rows() == 1 && onlyDue) return {};
  return table.text();
}

std::string summaryReport(const LogSummary& summary, int logNumber, bool json, const LogUnits& units,
                          const Economy* economy) {
  const float total = summary.totalCost;
  const float yearTotal = summary.yearCost;
  const YearMileage& mileage = summary.yearMileage;
  // Null when no year was asked for, which leaves the year's figures out of both forms. It points
  // into `summary`, which the caller keeps alive for the whole call.
  const int* year = summary.year ? &*summary.year : nullptr;
  if (json) {
    Json document = jsonDocument(summaryKind, summaryVersion, units);
    document["log"] = logNumber;
    // Passed through the two-decimal text and back, so the JSON carries the figure the text shows:
    // 2.675 gives 2.68, and 240 gives the integer 240.
    document["totalCost"] = amountJson(total);
    if (year) {
      document["year"] = *year;
      document["yearCost"] = amountJson(yearTotal);
      // Null tells a year without records apart from a year whose mileage came to 0.
      document["yearMileage"] = mileage.noRecords ? Json(nullptr) : jsonNumber(mileage.mileage);
    }
    // The member is present even when no economy is given, as null. The reference is then filled
    // in place; as the last member added, nothing can move it before that.
    Json& fuel = document["economy"] = nullptr;
    if (economy) {
      fuel = Json{{"units", {{"figure", formName(economy->units)},
                             {"volume", volumeName(economy->units.volume)},
                             {"distance", distanceName(economy->units.distance)}}},
                  {"tanks", economy->tanks},
                  {"distance", economy->distance},
                  {"volume", economy->volume},
                  {"average", economy->average ? Json(*economy->average) : Json(nullptr)}};
    }
    return document.dump(2) + "\n";
  }
  std::string out = "Total cost: " + fixedAmount(amount(total), units) + "\n";
  if (year) {
    char yy[8];
    // Pads to two digits, so 5 reads "05" in both lines below; the JSON has the bare integer 5.
    std::snprintf(yy, sizeof yy, "%02d", *year);
    out += std::string("Cost in year ") + yy + ": " + fixedAmount(amount(yearTotal), units) + "\n";
    // The screens' own words for a log in miles; the unit after the figure for any other.
    const bool miles = units.distance == DistanceUnit::miles;
    out += std::string(distanceFigure(units.distance)) + " in year " + yy + ": " +
           (mileage.noRecords ? std::string("no records for that year")
                              : decimalText(mileage.mileage) + (miles ? "" : std::string(" ") + distanceName(units.distance))) +
           "\n";
  }
  return out;
}

}  // namespace tanvel
