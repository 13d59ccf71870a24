// Which names are data files, in any case, and which case variant is in use.
#include "data/DataFileNames.h"

#include <algorithm>
#include <map>

#include "data/DirectoryFile.h"
#include "data/FuelFile.h"
#include "data/PresetsFile.h"

namespace tanvel {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<DataFileName> dataFileName(std::string_view name) {
  using enum DataFileKind;
  if (equalIgnoringAsciiCase(name, DirectoryFile::fileName)) return DataFileName{directory, DirectoryFile::fileName};
  if (equalIgnoringAsciiCase(name, presetsFileName)) return DataFileName{presets, presetsFileName};
  if (equalIgnoringAsciiCase(name, intervalsFileName)) return DataFileName{intervals, intervalsFileName};
  if (equalIgnoringAsciiCase(name, unitsFileName)) return DataFileName{units, unitsFileName};
  if (equalIgnoringAsciiCase(name, fuelFileName)) return DataFileName{fuel, fuelFileName};
  if (name.size() < 8 || name.size() > 11 || !equalIgnoringAsciiCase(name.substr(0, 4), "TNVL") ||
      !equalIgnoringAsciiCase(name.substr(name.size() - 4), ".DAT")) {
    return std::nullopt;
  }
  const std::string_view digits = name.substr(4, name.size() - 8);
  if (!std::all_of(digits.begin(), digits.end(), isDigit)) return std::nullopt;
  return DataFileName{records, "TNVL" + std::string(digits) + ".DAT"};
}

std::optional<std::string> leftoverTemporaryOf(std::string_view name) {
  if (name.size() < 9 || name.front() != '.' || name[name.size() - 7] != '.') return std::nullopt;
  const std::string_view random = name.substr(name.size() - 6);
  const bool letters = std::all_of(random.begin(), random.end(), [](char c) {
    return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
  const std::string_view file = name.substr(1, name.size() - 8);
  if (!letters || !dataFileName(file)) return std::nullopt;
  return std::string(file);
}

std::vector<DataFileGroup> dataFilesAmong(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::map<std::string, DataFileGroup> groups;  // by the canonical name in lower case
  for (std::string& name : names) {
    std::optional<DataFileName> file = dataFileName(name);
    if (!file) continue;
    const std::string key = asciiLowered(file->canonical);
    auto found = groups.find(key);
    if (found == groups.end()) {
      groups.emplace(key, DataFileGroup{*file, std::move(name), {}});
    } else if (name == found->second.file.canonical) {
      found->second.caseVariants.push_back(std::move(found->second.inUse));
      found->second.inUse = std::move(name);
    } else {
      found->second.caseVariants.push_back(std::move(name));
    }
  }
  std::vector<DataFileGroup> out;
  for (auto& [key, group] : groups) {
    std::sort(group.caseVariants.begin(), group.caseVariants.end());
    out.push_back(std::move(group));
  }
  std::sort(out.begin(), out.end(),
            [](const DataFileGroup& a, const DataFileGroup& b) { return a.inUse < b.inUse; });
  return out;
}

}  // namespace tanvel
