// NumberedRecord and logRecords: a log's records up to its end.
#pragma once

#include <vector>

#include "data/LogRecord.h"
#include "data/RecordFile.h"

namespace tanvel {

struct NumberedRecord {
  int number;
  LogRecord record;
};

// The records of a log in record order, from record 1 up to its end: the first free
// record, whose date begins with a zero byte (the end the printed log stops at), or the
// last addressable record of a log that has no free one.
std::vector<NumberedRecord> logRecords(const RecordFile& log);

}  // namespace tanvel
