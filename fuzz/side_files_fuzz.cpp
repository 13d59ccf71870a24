// Any bytes as units.txt and as fuel.txt, the per-log side files: each reads or gives
// its error, and never fails otherwise.

#include "FuzzCheck.h"
#include "data/FuelFile.h"
#include "data/UnitsFile.h"

using namespace tanvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const UnitsReading units = parseUnits(text);
  FUZZ_CHECK(units.error.empty() || units.error.find('\n') == std::string::npos, units.error);
  const FuelReading fuel = parseFuel(text);
  (void)fuel;
  return 0;
}
