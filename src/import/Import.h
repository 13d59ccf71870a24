// checkImport, orderRows, dropDuplicates, orderWarning and placeRows: the import of a CSV.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/FuelFile.h"
#include "import/ImportRules.h"
#include "core/Date.h"
#include "data/LogRecord.h"
#include "data/PresetTable.h"
#include "data/RecordFile.h"
#include "data/UnitsFile.h"

namespace tanvel {

// The four values of a record that a CSV row gives, as they will be stored.
struct ImportedRow {
  float mileage = 0;
  std::string date;     // code page 437, at most 8 characters
  std::string service;  // code page 437, at most 47 characters
  float cost = 0;
  int line = 0;             // the file's line the row begins on
  std::optional<int> record;  // its Record column's number, in the program's own export
  std::optional<Date> day;  // the day its date names, for the order
  // A fill-up's, where the rules give a volume and the row one above 0: the volume as
  // written, and its flags.
  std::optional<double> volume;
  bool partial = false, missed = false;
};

struct ImportOptions {
  bool lenient = false;
  int currentYear = 0;
  // The presets a service is snapped to; none for --no-snap, or a folder without them.
  const PresetTable* presets = nullptr;
  // What the log's mileage counts: kilometres are made miles only for a log in miles.
  DistanceUnit logDistance = DistanceUnit::miles;
};

// The units an import gives the log: to one that held no records, kilometres kept make
// it a log in km, and the rules' currency its currency; nothing that it has already.
// `mismatch` says, for a log with records, that its rows' kilometres were kept in a log
// that is not in km.
struct ImportedUnits {
  UnitsGiven given;
  bool mismatch = false;
};
ImportedUnits importedUnits(const ImportRules& rules, const LogUnits& log, bool logHadRecords);

// How the rows' services were found: given by the rules (a map line, or a fixed text),
// made a preset's exact text, or taken as they came; and the commonest of those taken as
// they came that are no preset, as the user sees them (UTF-8), at most ten.
struct ServiceCounts {
  std::size_t mapped = 0, snapped = 0, asTheyCame = 0;
  std::vector<std::pair<std::string, std::size_t>> commonestUnmatched;
};

// A column of the file no value of the record comes from, and how many of the rows
// taken had something in it.
struct PassedOverColumn {
  std::string name;
  std::size_t rowsWithContent = 0;
};

// Every row of the CSV read by the rules and checked, or every problem found, each as
// "FILE:LINE: column NAME: what is wrong". Nothing is taken from a file with a problem.
// What --lenient let through is said in `warnings`, a line each kind naming its lines.
// Refused besides what a record cannot hold: a date that would not read back as the
// same day from the two digits of the year the record keeps; a mileage below 1, where
// the total cost stops (taken with --lenient); a control character in a text (a blank
// with --lenient); a file in UTF-16. A value that does not read says how it would read
// with the options that would read it (--lenient, --decimal-mark, --date-format).
struct ImportCheck {
  std::vector<ImportedRow> rows;  // in the file's order
  std::vector<std::string> problems;
  std::vector<std::string> warnings;
  ServiceCounts services;
  std::vector<PassedOverColumn> passedOver;  // those with content, in the file's order
  std::size_t skippedByRules = 0;            // rows an if block's skip passed over
};
ImportCheck checkImport(std::string_view csv, const std::string& fileName, const ImportRules& rules,
                        const ImportOptions& options);

// The rows in date order, then mileage order, as the services-due test needs them (it
// reads records in record order); rows whose date names no day come after the others,
// by mileage. Rows that tie keep the file's order.
void orderRows(std::vector<ImportedRow>& rows);

// The rows whose stored date, mileage, service and cost are those of a record of the
// log or of an earlier row, taken out; how many were.
// `amongRows` false: only those of a record of the log (the program's own export, whose
// rows are records and may be alike).
std::size_t dropDuplicates(const std::vector<NumberedRecord>& log, std::vector<ImportedRow>& rows,
                           bool amongRows = true);

// One line when the rows begin before the log's last record, by its date or by its
// mileage (history added after newer records); empty when they do not.
std::string orderWarning(const std::vector<NumberedRecord>& log, const std::vector<ImportedRow>& rows,
                         const std::string& logName, int currentYear);

// Where the rows go in a log: each into the next free record (a date beginning with a
// zero byte) from record 1 on, passing over records in use, as record entry fills them.
// `records` runs from `first` to the last record written, the records in use between
// them as they are, so the whole change is one write.
struct Placement {
  int first = 0;
  int last = 0;
  std::vector<LogRecord> records;
  std::vector<int> numbers;  // the record each row goes into, in the rows' order
  bool fits = true;          // false when the rows would pass the last addressable record
  std::size_t placed = 0;    // the rows that found a free record
};
Placement placeRows(const RecordFile& log, const std::vector<ImportedRow>& rows);

// The fill-ups among the rows, placed in records `numbers` (as placeRows gives them) of
// log `log`, their volumes in `unit`: a line of fuel.txt each.
std::vector<FillLine> importedFills(const std::vector<ImportedRow>& rows, const std::vector<int>& numbers, int log,
                                    VolumeUnit unit);

}  // namespace tanvel
