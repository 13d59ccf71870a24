// An import's dry run for people: the records and fill-ups as they would be stored, and
// how the rows were read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "import/Import.h"

// What an import's dry run says: the records as they would be stored, and how the rows
// were read.
namespace tanvel {

// "1 record", "2 records".
std::string plural(std::size_t n, const char* one, const char* many);

// The records, a line each, in the records they would go into.
std::string importListing(const std::vector<ImportedRow>& rows, const Placement& placement);

// How the services were found, the commonest that match no preset, the columns no
// record holds, the rows left out.
std::string importReport(const ImportCheck& check, std::size_t duplicates);

// "Notes 12, Tags 40 not kept (no record holds them)": the columns no record holds, with
// the rows that had something in each.
std::string notKeptText(const std::vector<PassedOverColumn>& columns);

// "; 2 duplicates skipped (--allow-duplicates takes them)", or nothing for none.
std::string skippedText(std::size_t duplicates);

// "log 2: 4 records added (records 3 to 6)".
std::string addedText(int log, std::size_t rows, const Placement& placement);

// Why rows that do not fit are refused: the room the log has left, and the rows `file`
// has (to add, where `duplicates` were left out).
std::string noRoomText(int log, const Placement& placement, const std::string& file, std::size_t rows,
                       bool duplicates);

// The warning for kilometres kept as entered in a log kept in `distance`.
std::string keptKilometresWarning(int log, DistanceUnit distance);

// The fill-ups, a line each, as fuel.txt would get them.
std::string fillListing(const std::vector<FillLine>& fills);

// All a dry run says of rows that would be added, after `log` ("log 2") and its units.
struct ImportDryRun {
  const ImportCheck& check;
  const std::vector<ImportedRow>& rows;  // in the order they would go in
  const Placement& placement;
  std::vector<FillLine> fills;    // their lines of fuel.txt
  std::size_t duplicates = 0;     // rows left out as duplicates
  std::vector<std::string> maps;  // map lines the user may copy into a rules file
  int log = 0;
  UnitsGiven units;  // what units.txt would say of the log, when anything
};
std::string dryRunText(const ImportDryRun& run);

}  // namespace tanvel
