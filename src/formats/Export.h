// The export: a log as CSV and the folder as JSON.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "data/DirectoryFile.h"
#include "data/PresetTable.h"
#include "data/LogRecord.h"

#include "core/LogUnits.h"

namespace tanvel {

inline constexpr const char* csvHeader = "Date,Odometer,Description,Notes,Cost,Record,Stored date";
// The JSON export's kind and version (cli/Json.h): version 2 gave every text and date
// beside its stored form, the log's number as a number, and the units; version 3 each
// log's own units (the head's are then those of a log units.txt does not name).
inline constexpr const char* exportKind = "export";
inline constexpr int exportVersion = 3;

// A log's records as CSV with CR LF line ends, the header first (and before it a UTF-8
// byte order mark with `bom`). The ISO date reads two-digit years against currentYear.
std::string logCsv(const std::vector<NumberedRecord>& records, int currentYear, bool bom);
// Record `number` as one row of that CSV, without its line end.
std::string recordCsvRow(const LogRecord& record, int number, int currentYear);

// The same CSV written as the records come, for a caller that reads them one at a time
// and keeps none: `records` is the room to set aside, a guess at how many there are.
class LogCsvWriter {
 public:
  LogCsvWriter(int currentYear, bool bom, std::size_t records);
  void add(const LogRecord& record, int number);
  std::size_t rows() const { return rows_; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
  int currentYear_;
  std::size_t rows_ = 0;
};

// The file a log's CSV takes in a folder: the slot's number and the log's name, with
// what cannot stand in a file name (a slash, a control character, what other systems
// refuse) made "_" ("01 Volvo 240 wagon.csv").
std::string logCsvFileName(const LogSlot& log);

struct ExportedLog {
  LogSlot log;
  std::vector<NumberedRecord> records;
  LogUnits units;
};
// The whole folder as one JSON document, described by doc/tanvel-export.schema.json.
std::string folderJson(const PresetTable& presets, const std::vector<ExportedLog>& logs, int currentYear);

}  // namespace tanvel
