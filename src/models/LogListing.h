// NumberedRecord and logRecords: a log's records up to its end.
#pragma once

#include <array>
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

// What the fuel figures take of a record: its date as stored, its mileage, its cost.
struct RecordGist {
  std::array<char, LogRecord::dateWidth> date;
  float mileage;
  float cost;
};
// Those of logRecords' records, record 1 first, read without holding the records: a
// log of 32,767 fills is an eighth of the memory this way.
std::vector<RecordGist> logRecordGists(const RecordFile& log);
std::vector<RecordGist> recordGists(const std::vector<NumberedRecord>& records);

}  // namespace tanvel
