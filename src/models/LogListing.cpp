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

namespace {

RecordGist gistOf(const LogRecord& record) {
  RecordGist gist{{}, record.mileage(), record.cost()};
  const std::string_view date = record.date();
  std::copy(date.begin(), date.end(), gist.date.begin());
  return gist;
}

}  // namespace

std::vector<RecordGist> logRecordGists(const RecordFile& log) {
  std::vector<RecordGist> gists;
  gists.reserve(std::min<std::size_t>(log.storedRecords(), LogScanner::lastRecord));
  LogScanner scanner(log);
  while (scanner.number() < LogScanner::lastRecord) {
    const LogRecord& record = scanner.next();
    if (record.isFree()) break;
    gists.push_back(gistOf(record));
  }
  return gists;
}

std::vector<RecordGist> recordGists(const std::vector<NumberedRecord>& records) {
  std::vector<RecordGist> gists;
  gists.reserve(records.size());
  for (const NumberedRecord& record : records) gists.push_back(gistOf(record.record));
  return gists;
}

}  // namespace tanvel
