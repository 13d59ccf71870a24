// htmlReport: a log's history as one self-contained HTML5 file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/LocalNumbers.h"
#include "core/LogUnits.h"
#include "data/LogRecord.h"
#include "models/YearFigures.h"

// A log's history as one self-contained HTML5 file to read or to print: nothing in it
// asks for anything outside the file (no script, no font, no image, no style sheet but
// its own), and its print styles put the vehicle and the page number on every page.
namespace tanvel {

// One row of the forecast table, each field a display text in UTF-8 as the caller
// words it.
struct ForecastRow {
  std::string service, lastDone, interval, dueAtMileage, dueOnDay, setBy, status;
};

// The fuel economy section: a bar a month of the tanks closed in it, the table of the
// fills (its heading row first) and the figures under it, each a display text.
struct ReportFuel {
  struct Month {
    std::string label;            // "2026-03"
    std::optional<double> value;  // none: no tank closed in it
    std::string text;             // the figure as shown
  };
  std::string caption;  // "Fuel economy per month (mpg)"
  std::vector<Month> months;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> figures;
};

// The paper the print styles ask for; any leaves it to the printer's settings.
enum class Paper { any, a4, letter };

struct ReportHeading {
  std::string vehicle;  // the log's name as the directory holds it, in code page 437
  int logNumber = 0;
  Date date{};          // the day the report is made
  Paper paper = Paper::any;
  LogUnits units;  // what the figures count, said beside them
  // How the reader's locale writes numbers and amounts; the fixed form by default.
  NumberConventions numbers;
  // The forecast table; none leaves its section out.
  std::optional<std::vector<ForecastRow>> forecast;
  // The lines under it: the presets never done, the dates to check.
  std::vector<std::string> forecastNotes;
  // The fuel economy; none leaves its section out.
  std::optional<ReportFuel> fuel;
  // The year a stored two-digit year is read against (the system's); the date's when 0.
  int currentYear = 0;
};

// The report of one log: its heading, the totals, a chart of cost and one of mileage
// per year, the forecast table and every record (date, mileage, service, cost) in
// record order, a table for each run of one year so that a browser prints a full log.
// Stored texts go out as UTF-8, as the screens show them; dates as ISO days where the
// stored date reads, as stored where it does not.
std::string htmlReport(const ReportHeading& heading, const LogFigures& figures,
                       const std::vector<NumberedRecord>& records);

// One log's line in the index of a folder of reports.
struct IndexEntry {
  int logNumber = 0;
  std::string vehicle;  // in code page 437
  std::string file;     // the report's file name in the same folder, UTF-8
  LogFigures figures;
  LogUnits units;
};
// The page that lists the reports of several logs and links to each file beside it.
std::string htmlIndex(const std::vector<IndexEntry>& logs, const Date& date, Paper paper = Paper::any,
                      const NumberConventions& numbers = {});

// The name a log's report takes in a folder of reports: "log-01.html".
std::string reportFileName(int logNumber);

}  // namespace tanvel
