// Any bytes as intervals.txt: it reads or gives one line's error; each service it reads
// is written back by the program's own line for it, which reads as the same intervals.

#include "FuzzCheck.h"
#include "data/IntervalsFile.h"

using namespace tanvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const IntervalsReading reading = parseIntervals(text);
  if (!reading.error.empty()) return 0;
  for (const IntervalsLine& line : reading.services) {
    const std::string written = intervalsLine(line.service, line.intervals);
    const IntervalsReading again = parseIntervals(written);
    FUZZ_CHECK(again.error.empty() && again.services.size() == 1, written + ": " + again.error);
    FUZZ_CHECK(again.services[0].intervals == line.intervals, written);
    FUZZ_CHECK(again.services[0].service == line.service, written);
  }
  return 0;
}
