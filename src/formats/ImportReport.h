// importListing and importReport: an import's dry run for people.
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

}  // namespace tanvel
