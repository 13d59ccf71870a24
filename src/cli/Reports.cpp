#include "cli/Reports.h"

#include <algorithm>
#include <array>
#include <vector>
#include <cstdio>

#include "cli/Json.h"
#include "cli/Text.h"
#include "console/Cp437.h"
#include "models/ServicesDue.h"
#include "models/Summaries.h"

namespace tanvel {
namespace {

// Characters as a terminal shows them: UTF-8 continuation bytes take no column.
std::size_t columns(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string padRight(const std::string& text, std::size_t width) {
  return text + std::string(width - std::min(width, columns(text)), ' ');
}
std::string padLeft(const std::string& text, std::size_t width) {
  return std::string(width - std::min(width, columns(text)), ' ') + text;
}

// Two decimals, as the screens show an amount.
std::string amount(float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
  return buf;
}

}  // namespace

std::string dueReport(const RecordFile& log, const PresetTable& presets, int logNumber, float mileage,
                      bool onlyDue, bool json) {
  const auto histories = serviceHistories(log, presets);
  if (json) {
    Json services = Json::array();
    for (int k = 1; k <= 10; ++k) {
      const ServiceHistory& h = histories[static_cast<std::size_t>(k - 1)];
      const bool due = h.dueAt(mileage);
      if (onlyDue && !due) continue;
      services.push_back({{"key", "F" + std::to_string(k)},
                          {"service", cp437ToUtf8(presets.entry(k))},
                          {"matches", jsonNumber(h.matchCount)},
                          {"firstMileage", jsonNumber(h.firstMileage)},
                          {"lastMileage", jsonNumber(h.lastMileage)},
                          {"lastDate", h.matchCount > 0 ? Json(fieldText(h.lastDate)) : Json(nullptr)},
                          {"averageInterval", jsonNumber(h.averageInterval)},
                          {"due", due}});
    }
    return Json{{"log", logNumber}, {"mileage", jsonNumber(mileage)}, {"services", services}}.dump(2) + "\n";
  }
  struct Row {
    std::string service, lastDate, lastMileage, interval, due;
  };
  std::vector<Row> rows = {{"SERVICE", "LAST DATE", "LAST MILEAGE", "AVERAGE", "DUE"}};
  for (int k = 1; k <= 10; ++k) {
    const ServiceHistory& h = histories[static_cast<std::size_t>(k - 1)];
    const bool due = h.dueAt(mileage);
    if (onlyDue && !due) continue;
    rows.push_back({fieldText(presets.entry(k)), fieldText(h.lastDate), decimalText(h.lastMileage),
                    decimalText(h.averageInterval), due ? "due" : ""});
  }
  if (rows.size() == 1 && onlyDue) return {};
  std::array<std::size_t, 4> width{};
  for (const Row& r : rows) {
    width[0] = std::max(width[0], columns(r.service));
    width[1] = std::max(width[1], columns(r.lastDate));
    width[2] = std::max(width[2], columns(r.lastMileage));
    width[3] = std::max(width[3], columns(r.interval));
  }
  std::string out;
  for (const Row& r : rows) {
    std::string line = padRight(r.service, width[0]) + "  " + padRight(r.lastDate, width[1]) + "  " +
                       padLeft(r.lastMileage, width[2]) + "  " + padLeft(r.interval, width[3]) + "  " + r.due;
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  return out;
}

std::string summaryReport(const RecordFile& log, int logNumber, const int* year, bool json) {
  const float total = totalCost(log);
  float yearTotal = 0;
  YearMileage mileage;
  if (year) {
    const auto asked = static_cast<float>(*year);
    yearTotal = yearCost(log, asked);
    float foundFirst = 0;
    mileage = yearMileage(log, asked, foundFirst);
  }
  if (json) {
    Json document = {{"log", logNumber}, {"totalCost", jsonNumber(total)}};
    if (year) {
      document["year"] = *year;
      document["yearCost"] = jsonNumber(yearTotal);
      document["yearMileage"] = mileage.noRecords ? Json(nullptr) : jsonNumber(mileage.mileage);
    }
    return document.dump(2) + "\n";
  }
  std::string out = "Total cost: " + amount(total) + "\n";
  if (year) {
    char yy[8];
    std::snprintf(yy, sizeof yy, "%02d", *year);
    out += std::string("Cost in year ") + yy + ": " + amount(yearTotal) + "\n";
    out += std::string("Mileage in year ") + yy + ": " +
           (mileage.noRecords ? std::string("no records for that year") : decimalText(mileage.mileage)) + "\n";
  }
  return out;
}

}  // namespace tanvel
