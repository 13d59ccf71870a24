// What an import's dry run says, and counts in words.
#include "formats/ImportReport.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "formats/TextTable.h"

namespace tanvel {
std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The dry run's records, as they would be stored.
std::string importListing(const std::vector<ImportedRow>& rows, const Placement& placement) {
  using Align = TextTable::Align;
  TextTable table({Align::right, Align::left, Align::right, Align::left, Align::right});
  table.add({"RECORD", "DATE", "MILEAGE", "SERVICE", "COST"});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ImportedRow& row = rows[i];
    table.add({std::to_string(placement.numbers[i]), fieldText(row.date), decimalText(row.mileage),
               fieldText(row.service), decimalPlaces(row.cost, 2)});
  }
  return table.text();
}

// What the dry run says besides: how the services were found, the commonest that
// match no preset, the columns no record holds, the rows left out.
std::string importReport(const ImportCheck& check, std::size_t duplicates) {
  std::string out;
  const ServiceCounts& s = check.services;
  if (s.mapped + s.snapped + s.asTheyCame > 0) {
    out += "services: " + std::to_string(s.mapped) + " given by the rules, " + std::to_string(s.snapped) +
           " made a preset's text, " + std::to_string(s.asTheyCame) + " as they came\n";
  }
  if (!s.commonestUnmatched.empty()) {
    out += "as they came and no preset, the commonest:";
    for (std::size_t i = 0; i < s.commonestUnmatched.size(); ++i) {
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

std::string notKeptText(const std::vector<PassedOverColumn>& columns) {
  std::string out;
  for (const PassedOverColumn& c : columns) out += (out.empty() ? "" : ", ") + c.name + " " + std::to_string(c.rowsWithContent);
  return out + " not kept (no record holds them)";
}

}  // namespace tanvel
