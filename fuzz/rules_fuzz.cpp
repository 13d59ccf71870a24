// Any bytes as a rules file: it reads, or each line that does not is said; rules that
// read then import a small CSV of the common columns, which they take or refuse, with
// their patterns held to the import's bound.

#include "FuzzCheck.h"
#include "import/Import.h"
#include "import/ImportRules.h"

using namespace tanvel;

namespace {

const char* const csv =
    "Date,Odometer,Description,Cost,Notes\r\n"
    "2024-01-05,12000,Oil change,19.95,synthetic\r\n"
    "05/02/2024,12.500,\"Tyres, front\",\"1.240,00\",\r\n"
    "2024-03-01,13000,Wax,1e3,\xC3\xA9t\xC3\xA9\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16 * 1024) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const RulesReading reading = readImportRules(text, "fuzz.rules");
  FUZZ_CHECK(reading.rules.has_value() != !reading.problems.empty(), "rules and problems, or neither");
  for (const std::string& problem : reading.problems) {
    FUZZ_CHECK(problem.rfind("fuzz.rules:", 0) == 0, problem);
  }
  if (!reading.rules) return 0;
  ImportOptions options;
  options.currentYear = 2026;
  const ImportCheck check = checkImport(csv, "in.csv", *reading.rules, options);
  FUZZ_CHECK(check.rows.size() <= 3, std::to_string(check.rows.size()) + " rows of 3 lines");
  return 0;
}
