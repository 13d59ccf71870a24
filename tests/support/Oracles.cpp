// The answers worked out from a record file's bytes alone.
#include "support/Oracles.h"

#include "console/Format.h"
#include "support/DataFiles.h"

namespace tanvel::test {

int printedRecords(const std::string& records) {
  int k = 1;
  while (recordOf(records, k).date()[0] != '\0') ++k;
  return k - 1;
}

std::string printedHeadings(std::string_view name) {
  return "VEHICLE MAINTANENCE LOG\r\n" + blanks(5) + std::string(name) + "\r\n\r\n\r\n" +
         "Rec#   Date   Milage    Service" + blanks(41) + "Cost\r\n" + std::string(4, '"') + " " +
         std::string(8, '"') + " " + std::string(6, '"') + " " + std::string(47, '"') + " " +
         std::string(9, '"') + "\r\n";
}

std::string printedLine(int k, const LogRecord& record) {
  return formatMask("####", static_cast<float>(k)) + " " + std::string(record.date()) + " " +
         formatMask("######", record.mileage()) + " " + std::string(record.service()) + " " +
         formatMask("#####.##", record.cost()) + "\r\n";
}

std::array<LastMatch, 10> lastMatches(const std::string& records, const std::array<std::string, 10>& presets) {
  std::array<LastMatch, 10> last;
  for (int k = 1;; ++k) {
    const LogRecord record = recordOf(records, k);
    if (record.service()[0] == '\0') return last;
    for (std::size_t p = 0; p < presets.size(); ++p) {
      if (presets[p].size() == 14 && record.service().substr(0, 14) == presets[p]) {
        last[p] = {std::string(record.date()), record.mileage()};
      }
    }
  }
}

}  // namespace tanvel::test
