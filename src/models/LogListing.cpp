// A log's records up to its end, for the command line: the ones the printed log prints.
#include "models/LogListing.h"

#include <algorithm>

#include "data/LogScanner.h"

namespace tanvel {

std::vector<NumberedRecord> logRecords(const RecordFile& log) {
  std::vector<NumberedRecord> records;
  // Set aside at once: a log of thousands of records would otherwise be copied as it grew.
  records.reserve(std::min<std::size_t>(log.storedRecords(), LogScanner::lastRecord));
  LogScanner scanner(log);
  while (scanner.number() < LogScanner::lastRecord) {
    const LogRecord& record = scanner.next();
    if (record.isFree()) return records;
    records.push_back({scanner.number(), record});
  }
  return records;
}

}  // namespace tanvel
