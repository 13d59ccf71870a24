#include "cli/Export.h"

#include <cstdio>

#include "cli/Csv.h"
#include "cli/Dates.h"
#include "cli/Json.h"
#include "cli/Numbers.h"
#include "cli/Text.h"

namespace tanvel {
namespace {

std::string isoOf(const LogRecord& record, int currentYear) {
  const auto date = monthDayYear(record.date(), currentYear);
  return date ? isoText(*date) : std::string();
}

}  // namespace

std::string logCsv(const std::vector<NumberedRecord>& records, int currentYear, bool bom) {
  std::string out;
  out.reserve(64 + records.size() * 96);
  if (bom) out += "\xEF\xBB\xBF";
  out += csvHeader;
  out += "\r\n";
  for (const NumberedRecord& r : records) {
    out += isoOf(r.record, currentYear);
    out += ',';
    out += decimalText(r.record.mileage());
    out += ',';
    appendCsvField(out, fieldText(r.record.service()));
    out += ",,";
    out += decimalText(r.record.cost());
    out += ',';
    out += std::to_string(r.number);
    out += ',';
    appendCsvField(out, fieldText(r.record.date()));
    out += "\r\n";
  }
  return out;
}

std::string logCsvFileName(const LogSlot& log) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d", log.slot);
  std::string name = fieldText(log.entry.name());
  for (char& c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '_';
  }
  return std::string(number) + (name.empty() ? "" : " " + name) + ".csv";
}

std::string folderJson(const PresetTable& presets, const std::vector<ExportedLog>& logs, int currentYear) {
  Json document = {{"format", exportFormat}, {"version", exportVersion}};
  Json& presetList = document["presets"] = Json::array();
  for (int k = 1; k <= 10; ++k) {
    presetList.push_back({{"key", "F" + std::to_string(k)}, {"text", utf8Text(presets.entry(k))}});
  }
  Json& logList = document["logs"] = Json::array();
  for (const ExportedLog& exported : logs) {
    const DirectoryEntry& entry = exported.log.entry;
    Json log = {{"slot", exported.log.slot},
                {"number", fieldText(entry.number())},
                {"name", fieldText(entry.name())},
                {"lastEntry", fieldText(entry.lastEntry())}};
    Json& records = log["records"] = Json::array();
    for (const NumberedRecord& r : exported.records) {
      const std::string iso = isoOf(r.record, currentYear);
      records.push_back({{"record", r.number},
                         {"storedDate", fieldText(r.record.date())},
                         {"date", iso.empty() ? Json(nullptr) : Json(iso)},
                         {"mileage", jsonNumber(r.record.mileage())},
                         {"service", fieldText(r.record.service())},
                         {"cost", jsonNumber(r.record.cost())}});
    }
    logList.push_back(std::move(log));
  }
  return document.dump(2) + "\n";
}

}  // namespace tanvel
