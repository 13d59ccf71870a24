// LogScanner, logRecords and logRecordGists: the walks through an open log, in large blocks.
#pragma once

#include <functional>
#include <vector>

#include "data/RecordFile.h"

namespace tanvel {

// Walks the open log from record 1 on, reading it in large blocks. It hands out the
// same records in the same order as reading them one at a time would, and a walk that
// goes on past record 32767 fails exactly as reading record 32768 does (6), so a log
// with every addressable record in use ends in the error screen as it always has.
class LogScanner {
 public:
  static constexpr int blockRecords = RecordFile::blockRecords;
  static constexpr int lastRecord = RecordsRead::lastRecord;

  explicit LogScanner(const RecordFile& file) : file_(file) {}

  // The record after the one last handed out; its number is number().
  const LogRecord& next();
  int number() const { return number_; }

 private:
  const RecordFile& file_;
  std::vector<LogRecord> block_;
  int blockFirst_ = 1;
  int number_ = 0;
};

// The records of a log in record order, from record 1 up to its end: the first free
// record, whose date begins with a zero byte (the end the printed log stops at), or the
// last addressable record of a log that has no free one.
std::vector<NumberedRecord> logRecords(const RecordFile& log);
// The same records handed to `each` as they are read, for a caller that keeps none.
void scanLogRecords(const RecordFile& log, const std::function<void(int number, const LogRecord& record)>& each);

// The gists of logRecords' records, record 1 first, read without holding the records: a
// log of 32,767 fills is an eighth of the memory this way.
std::vector<RecordGist> logRecordGists(const RecordFile& log);

}  // namespace tanvel
