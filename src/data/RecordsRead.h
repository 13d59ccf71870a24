// RecordsRead and RecordWalk: a log's record file as read, and the walk the figures take.
#pragma once

#include <vector>

#include "core/Failure.h"
#include "data/LogRecord.h"

namespace tanvel {

// What a log's record file gave when it was read from record 1 on, so that the figures
// are worked out from values and still end, or fail, where reading the file record by
// record would.
struct RecordsRead {
  static constexpr int lastRecord = 32767;  // the last a record number can address

  // Record k at k - 1: the records the file holds, up to its end, a read that failed or
  // the last addressable record.
  std::vector<LogRecord> records;
  // The first record whose reading fails, and how: the record of a read that failed,
  // else the one past the last addressable record. Those between the file's end and it
  // read as zero bytes.
  int failsAt = lastRecord + 1;
  Failure failure{Failure::overflow};
};

// Hands out records 1, 2, ... of the stored records, zero bytes past the file's end, and
// fails at `failsAt` as the read did.
class RecordWalk {
 public:
  explicit RecordWalk(const RecordsRead& stored) : stored_(stored) {}

  // The record after the one last handed out; its number is number().
  const LogRecord& next();
  int number() const { return number_; }

 private:
  const RecordsRead& stored_;
  LogRecord pastEnd_{};
  int number_ = 0;
};

}  // namespace tanvel
