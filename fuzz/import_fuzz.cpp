// Any bytes as a CSV file imported through the built-in rules or one of the shipped
// formats (the first byte picks which, and whether --lenient): the import reads it or
// refuses it with its reasons, and every row it takes is a record the log can hold.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "import/Import.h"
#include "import/ImportRules.h"

using namespace tanvel;

namespace {

std::vector<ImportRules> formats() {
  std::vector<ImportRules> all;
  all.push_back(defaultImportRules());
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(TANVEL_SOURCE_DIR "/data/import")) {
    if (entry.path().extension() == ".rules") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    RulesReading reading = readImportRules(text.str(), file.filename().string());
    FUZZ_CHECK(reading.rules.has_value(), file.string() + " does not read");
    all.push_back(std::move(*reading.rules));
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<ImportRules> rules = formats();
  if (size == 0 || size > 64 * 1024) return 0;
  const ImportRules& chosen = rules[(data[0] >> 1) % rules.size()];
  ImportOptions options;
  options.lenient = (data[0] & 1) != 0;
  options.currentYear = 2026;
  const std::string_view csv(reinterpret_cast<const char*>(data) + 1, size - 1);
  const ImportCheck check = checkImport(csv, "in.csv", chosen, options);
  FUZZ_CHECK(check.rows.size() <= size, std::to_string(check.rows.size()) + " rows from " + std::to_string(size) + " bytes");
  for (const ImportedRow& row : check.rows) {
    FUZZ_CHECK(row.date.size() <= 8 && row.service.size() <= 47, "line " + std::to_string(row.line));
    FUZZ_CHECK(row.line >= 1, "a row of no line");
  }
  return 0;
}
