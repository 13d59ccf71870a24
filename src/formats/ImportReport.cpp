// What an import's dry run says, and counts in words.
#include "formats/ImportReport.h"

#include <charconv>

#include "core/Numbers.h"
#include "core/Text.h"
#include "data/LogScanner.h"
#include "formats/TextTable.h"

namespace tanvel {
// Any count but 1 takes `many`, zero included, so 0 gives "0 records". The words may carry a verb
// along: importReport passes "row has" and "rows have", so that the sentence after the count
// agrees with it.
std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The dry run's records, as they would be stored.
std::string importListing(const std::vector<ImportedRow>& rows, const Placement& placement) {
  using Align = TextTable::Align;
  // One alignment a column, in the order of the heading below and of each row added in the loop; a
  // new column needs all three changed together.
  TextTable table({Align::right, Align::left, Align::right, Align::left, Align::right});
  table.add({"RECORD", "DATE", "MILEAGE", "SERVICE", "COST"});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ImportedRow& row = rows[i];
    // numbers[i] is the record that rows[i] would go into, so the placement has to come from these
    // same rows in this same order and hold at least as many numbers.
    table.add({std::to_string(placement.numbers[i]), fieldText(row.date), decimalText(row.mileage),
               fieldText(row.service), decimalPlaces(row.cost, 2)});
  }
  return table.text();
}

// What the dry run says besides: how the services were found, the commonest that
// match no preset, the columns no record holds, the rows left out.
std::string importReport(const ImportCheck& check, std::size_t duplicates) {
  // Each part is left out when it has nothing to tell, so an import with no counts to report gives
  // an empty string. Each part ends its own line, which lets dryRunText put more text straight
  // after it.
  std::string out;
  const ServiceCounts& s = check.services;
  if (s.mapped + s.snapped + s.asTheyCame > 0) {
    out += "services: " + std::to_string(s.mapped) + " given by the rules, " + std::to_string(s.snapped) +
           " made a preset's text, " + std::to_string(s.asTheyCame) + " as they came\n";
  }
  if (!s.commonestUnmatched.empty()) {
    out += "as they came and no preset, the commonest:";
    for (std::size_t i = 0; i < s.commonestUnmatched.size(); ++i) {
      // The first entry is led in by a blank and later ones by a comma, as in: "Wax" 12, "Polish"
      // 3. The order is the one the check hands over; nothing is sorted here.
      out += (i ? ", \"" : " \"") + s.commonestUnmatched[i].first + "\" " + std::to_string(s.commonestUnmatched[i].second);
    }
    out += "\n";
  }
  if (!check.passedOver.empty()) {
    out += "columns no record holds, passed over (the rows with content in each):";
    for (std::size_t i = 0; i < check.passedOver.size(); ++i) {
      out += (i ? ", " : " ") + check.passedOver[i].name + " " + std::to_string(check.passedOver[i].rowsWithContent);
    }
    out += "\n";
  }
  if (check.skippedByRules > 0) out += "skipped by the rules: " + plural(check.skippedByRules, "row", "rows") + "\n";
  if (duplicates > 0) {
    out += "duplicates: " + plural(duplicates, "row has", "rows have") +
           " the date, mileage, service and cost of a record of the log or of an earlier row\n";
  }
  return out;
}

// Begins with a semicolon because it continues a sentence, as in dryRunText; with no duplicates it
// is empty and the sentence reads on unbroken.
std::string skippedText(std::size_t duplicates) {
  if (duplicates == 0) return {};
  return "; " + plural(duplicates, "duplicate", "duplicates") + " skipped (--allow-duplicates takes them)";
}

namespace {
// " (records 3 to 6)"
std::string recordsText(const Placement& placement) {
  return " (records " + std::to_string(placement.first) + " to " + std::to_string(placement.last) + ")";
}

// The volume as fuel.txt writes it: the shortest decimal that reads back the same.
std::string volumeText(double volume) {
  char text[64];
  // Fixed format without a precision gives the shortest digits and no exponent, so 40.5 becomes
  // "40.5" and 40 becomes "40". to_chars writes no terminating null, so the string is built from
  // the start of the buffer to result.ptr.
  const auto result = std::to_chars(text, text + sizeof text, volume, std::chars_format::fixed);
  return std::string(text, result.ptr);
}
}  // namespace

std::string fillListing(const std::vector<FillLine>& fills) {
  using Align = TextTable::Align;
  TextTable table({Align::right, Align::left, Align::right, Align::right, Align::left});
  table.add({"RECORD", "DATE", "MILEAGE", "VOLUME", "FILL"});
  for (const FillLine& fill : fills) {
    // The two marks are independent, so a line can read "partial, after a missed fill-up".
    std::string kind = fill.partial ? "partial" : "full";
    if (fill.missedBefore) kind += ", after a missed fill-up";
    // A fill carries its own record number and unit, so no Placement is needed here, unlike
    // importListing, and the unit stands beside each volume rather than in the heading.
    table.add({std::to_string(fill.record), isoText(fill.date), decimalText(fill.mileage),
               volumeText(fill.volume) + " " + volumeName(fill.unit), kind});
  }
  return table.text();
}

std::string addedText(int log, std::size_t rows, const Placement& placement) {
  return "log " + std::to_string(log) + ": " + plural(rows, "record", "records") + " added" +
         recordsText(placement);
}

// placement.placed is taken as the number of rows that fit and `rows` as the number wanted. With 3
// and 5 and duplicates left out, it says there is room for 3 more records and the file has 5 to
// add.
std::string noRoomText(int log, const Placement& placement, const std::string& file, std::size_t rows,
                       bool duplicates) {
  return "log " + std::to_string(log) + " has room for " + std::to_string(placement.placed) + " more records (up to record " +
         std::to_string(LogScanner::lastRecord) + "); " + file + " has " + std::to_string(rows) +
         (duplicates ? " to add" : "");
}

// Returned without a line end, as are addedText and noRoomText, so the caller ends the line.
std::string keptKilometresWarning(int log, DistanceUnit distance) {
  return "warning: the rows' kilometres are kept as entered, and log " + std::to_string(log) + " is kept in " +
         distanceName(distance) + " (tanvel log set " + std::to_string(log) + " --distance km)";
}

std::string dryRunText(const ImportDryRun& run) {
  const std::string log = "log " + std::to_string(run.log);
  // The pieces are joined with nothing between them, so each has to end its own last line.
  std::string out = importListing(run.rows, run.placement);
  // Tested first because fillListing adds its heading even for an empty list.
  if (!run.fills.empty()) out += std::string(fuelFileName) + " would get:\n" + fillListing(run.fills);
  out += importReport(run.check, run.duplicates);
  if (!run.maps.empty()) out += "map lines for a rules file (--rules), to copy and change:\n";
  for (const std::string& map : run.maps) out += "  " + map + "\n";
  // run.rows no longer holds the duplicates, so the two counts here do not overlap: 4 rows and 2
  // duplicates mean 6 rows were read as records.
  out += log + ": " + plural(run.rows.size(), "record", "records") + " would be added" + recordsText(run.placement) +
         skippedText(run.duplicates) + "; nothing written, and the figures may change if the log does\n";
  // A default UnitsGiven stands for no units given, and then units.txt is not mentioned.
  if (run.units != UnitsGiven{}) out += std::string(unitsFileName) + " would say: " + unitsLine(run.log, run.units) + "\n";
  return out;
}

std::string notKeptText(const std::vector<PassedOverColumn>& columns) {
  std::string out;
  // `out` being empty marks the first column, so no index is needed. The list should hold at least
  // one column, since the closing words need something before them.
  for (const PassedOverColumn& c : columns) out += (out.empty() ? "" : ", ") + c.name + " " + std::to_string(c.rowsWithContent);
  return out + " not kept (no record holds them)";
}

}  // namespace tanvel
