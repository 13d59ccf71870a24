// The walks through an open log, in blocks of records, so that the printed log, the
// import and the command line read a large log without a system call per record.
#include "data/LogScanner.h"

#include <algorithm>

namespace tanvel {

const LogRecord& LogScanner::next() {
  ++number_;
  auto index = static_cast<std::size_t>(number_ - blockFirst_);
  if (index >= block_.size()) {
    blockFirst_ = number_;
    index = 0;
    if (number_ > lastRecord) {
      block_.assign(1, file_.readRecord(static_cast<float>(number_)));
    } else {
      block_ = file_.readRecords(number_, std::min(blockRecords, lastRecord - number_ + 1));
    }
  }
  return block_[index];
}

void scanLogRecords(const RecordFile& log, const std::function<void(int number, const LogRecord& record)>& each) {
  LogScanner scanner(log);
  while (scanner.number() < LogScanner::lastRecord) {
    const LogRecord& record = scanner.next();
    if (record.isFree()) return;
    each(scanner.number(), record);
  }
}

std::vector<NumberedRecord> logRecords(const RecordFile& log) {
  std::vector<NumberedRecord> records;
  // Set aside at once: a log of thousands of records would otherwise be copied as it grew.
  records.reserve(std::min<std::size_t>(log.storedRecords(), LogScanner::lastRecord));
  scanLogRecords(log, [&](int number, const LogRecord& record) { records.push_back({number, record}); });
  return records;
}

std::vector<RecordGist> logRecordGists(const RecordFile& log) {
  std::vector<RecordGist> gists;
  gists.reserve(std::min<std::size_t>(log.storedRecords(), LogScanner::lastRecord));
  LogScanner scanner(log);
  while (scanner.number() < LogScanner::lastRecord) {
    const LogRecord& record = scanner.next();
    if (record.isFree()) break;
    gists.push_back(RecordGist::of(record));
  }
  return gists;
}

}  // namespace tanvel
