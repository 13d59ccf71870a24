// A log and a record added as the screens add them.
#include "data/LogAdditions.h"

#include <algorithm>

#include "core/Failure.h"
#include "data/LogScanner.h"
#include "data/SignalsHeldUntilWritten.h"

namespace tanvel {

int slotForNewLog(const DirectoryFile& directory, int after) {
  for (int n = after + 1; n <= lastAddressableSlot; ++n) {
    if (directory.readSlot(n).freeForNewLog()) return n;
  }
  throw Failure{Failure::tooManyFiles, "addLogs"};
}

DirectoryEntry newLogEntry(int n, std::string_view name) {
  DirectoryEntry entry;
  entry.setNumber(n);
  entry.setName(name);
  entry.setLastEntry("new log  ");
  return entry;
}

int addLog(DirectoryFile& directory, std::string_view name) {
  const int n = slotForNewLog(directory);
  directory.writeSlot(n, newLogEntry(n, name));
  return n;
}

void renameLog(DirectoryFile& directory, int n, std::string_view name) {
  DirectoryEntry entry = directory.readSlot(n);
  entry.setName(name);
  directory.writeSlot(n, entry);
}

void setRecordValues(LogRecord& record, const RecordValues& values) {
  record.setMileage(values.mileage);
  record.setDate(values.date);
  record.setService(values.service);
  record.setCost(values.cost);
}

int firstFreeRecord(const RecordFile& log) {
  int first = 1;
  while (first <= LogScanner::lastRecord) {
    const int count = std::min(LogScanner::blockRecords, LogScanner::lastRecord - first + 1);
    const std::vector<LogRecord> block = log.readRecords(first, count);
    for (int i = 0; i < count; ++i) {
      if (block[static_cast<std::size_t>(i)].isFree()) return first + i;
    }
    first += count;
  }
  return LogScanner::lastRecord + 1;
}

int addRecord(DirectoryFile& directory, int log, std::string_view numberField, const RecordValues& values,
              std::string_view stamp) {
  RecordFile records;
  records.open(numberField);
  directory.open();
  // Refused before the first byte goes to either file.
  records.checkWritable();
  directory.checkWritable();
  const int n = firstFreeRecord(records);
  if (n > LogScanner::lastRecord) throw Failure{Failure::overflow, "addRecord"};
  // The record before its stamp, as the screens write them: cut short between the two,
  // the log holds the record and an older last-entry date, never a stamp for nothing.
  const SignalsHeldUntilWritten held;
  LogRecord record = records.readRecord(static_cast<float>(n));
  setRecordValues(record, values);
  records.writeRecord(static_cast<float>(n), record);
  directory.stampLastEntry(log, stamp);
  return n;
}

}  // namespace tanvel
