// Any bytes as two or three versions of a data file, merged as a sync tool's copy and
// as git's driver: the file's own records stay where they are, and a second merge of
// the same copy finds everything already there, which is what makes a merge cut short
// safe to run again.

#include <cstring>

#include "FuzzCheck.h"
#include "data/DataFileMerge.h"

using namespace tanvel;

namespace {

// The first byte picks the kind, the next two the lengths of the first two parts.
constexpr DataFileKind kinds[] = {DataFileKind::records, DataFileKind::directory, DataFileKind::presets,
                                  DataFileKind::intervals, DataFileKind::units, DataFileKind::fuel};

std::string_view recordAt(std::string_view file, std::size_t k) {
  return k * 128 < file.size() ? file.substr(k * 128, 128) : std::string_view();
}

bool freeRecord(std::string_view r) { return r.size() < 7 || r[6] == '\0'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 64 * 1024) return 0;
  const DataFileKind kind = kinds[data[0] % std::size(kinds)];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::size_t a = std::min<std::size_t>(rest.size(), data[1] * 16u);
  const std::size_t b = std::min<std::size_t>(rest.size() - a, data[2] * 16u);
  const std::string_view base = rest.substr(0, a), ours = rest.substr(a, b), theirs = rest.substr(a + b);

  const MergeOutcome copy = mergeConflictCopy(kind, "F", ours, theirs);
  if (kind == DataFileKind::records) {
    for (std::size_t k = 0; k * 128 < ours.size(); ++k) {
      const std::string_view here = recordAt(ours, k);
      if (here.size() == 128 && !freeRecord(here)) FUZZ_CHECK(recordAt(copy.bytes, k) == here, "record " + std::to_string(k + 1) + " moved");
    }
  }
  if (copy.conflicts.empty()) {
    const MergeOutcome again = mergeConflictCopy(kind, "F", copy.bytes, theirs);
    FUZZ_CHECK(!again.changed && again.conflicts.empty(), "a second merge of the same copy changed the file");
  }

  const MergeOutcome git = mergeThreeWay(kind, "F", base, ours, theirs);
  if (kind == DataFileKind::records) {
    for (std::size_t k = 0; k * 128 < ours.size(); ++k) {
      const std::string_view o = recordAt(ours, k);
      if (o.size() == 128 && o != recordAt(base, k) && !freeRecord(o))
        FUZZ_CHECK(recordAt(git.bytes, k) == o, "ours' change to record " + std::to_string(k + 1) + " lost");
    }
  }
  return 0;
}
