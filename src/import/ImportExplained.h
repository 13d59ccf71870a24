// What an import says of a file it cannot take as it stands.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "import/Import.h"
#include "import/ImportRules.h"

// What an import says of a file it cannot take as it stands, in as few lines as say it.
namespace tanvel {

// The problems of checkImport with those of one cause said once: "FILE: rows 2-91 (90
// rows): column Cost: "$12.50": a currency sign needs --lenient" in place of a line a
// row (the first row's value shown); a cause of one row stays as it was.
std::vector<std::string> problemsByCause(const std::vector<std::string>& problems, const std::string& fileName);

struct NamedRules {
  std::string name;  // as --from names it
  ImportRules rules;
};

// Whether the file's header is the program's own export's: Record and Stored date among
// its columns (the defaults' separator).
bool isOwnExport(std::string_view csv);

// The rows of the program's own export in the order of their Record numbers, as the log
// held them; rows without one after them, in the file's order.
void orderByRecord(std::vector<ImportedRow>& rows);

// The shipped format whose export the file is, for a file the program's own rules find
// `problems` in: its header names a column the program's own export has no use for, a
// format's rules find all their columns in it and read it with fewer problems; the one
// with the fewest, the first on a tie. Empty when the file looks like none.
std::string lookalikeFormat(std::string_view csv, const std::vector<NamedRules>& formats,
                            const ImportOptions& options, std::size_t problems);

// For the dry run: a rules file's map line for each service taken as it came that is no
// preset, to the preset it most resembles (a word in common, then the fewest edits), or
// to itself where none does, for the user to copy into their rules and change.
std::vector<std::string> mapSuggestions(const ServiceCounts& services, const PresetTable* presets);

// The shipped formats but the program's own, each read by `read` (a path's bounded
// contents), for a file read without --from that is another tool's export; none where
// they cannot be read.
std::vector<NamedRules> otherShippedFormats(const std::function<std::string(const std::string& path)>& read);

}  // namespace tanvel
