// Any bytes as a folder's names, one a line: every conflict copy found is of a data
// file, under a name of the folder, and the notice that names them stays one bounded line.

#include <algorithm>
#include <set>
#include <vector>

#include "FuzzCheck.h"
#include "data/SyncConflicts.h"

using namespace tanvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  std::vector<std::string> names;
  std::string name;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == '\n') {
      if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..") names.push_back(name);
      name.clear();
    } else if (data[i] != 0) {
      name += static_cast<char>(data[i]);
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  const std::set<std::string> folder(names.begin(), names.end());
  const std::vector<ConflictCopy> copies = conflictCopiesAmong(names);
  for (const ConflictCopy& copy : copies) {
    FUZZ_CHECK(folder.count(copy.name) == 1, copy.name);
    FUZZ_CHECK(dataFileName(copy.original).has_value(), copy.name + " of " + copy.original);
    FUZZ_CHECK(copy.name != copy.original, copy.name);
  }
  const std::string line = conflictCopiesLine(copies);
  FUZZ_CHECK(line.find('\n') == std::string::npos, "a line break in the notice");
  FUZZ_CHECK(line.size() <= 5 * 2 * 1100 + 200, std::to_string(line.size()) + " bytes of notice");
  return 0;
}
