#include "records/RecordFile.h"

#include <cstdint>
#include <cstring>

#include "console/Failure.h"
#include "console/Format.h"

namespace tanvel {
namespace {

int recordNumber(float k, const char* where) {
  int n = wholeNumber(k);
  if (n == 0) throw Failure{63, where};
  if (n < 0) throw Failure{5, where};
  return n;
}

std::uint64_t offsetOf(int n) { return static_cast<std::uint64_t>(n - 1) * LogRecord::size; }

}  // namespace

std::string recordFileName(std::string_view numberField) {
  std::string name = "TNVL";
  for (char c : numberField) {
    if (c >= '0' && c <= '9') name += c;
  }
  return name + ".DAT";
}

void RecordFile::open(std::string_view numberField) {
  file_.open(recordFileName(numberField), "openRecordFile");
}

LogRecord RecordFile::readRecord(float k) const {
  int n = recordNumber(k, "readRecord");
  LogRecord record;
  file_.read(offsetOf(n), reinterpret_cast<std::uint8_t*>(record.bytes.data()), LogRecord::size,
             "readRecord");
  return record;
}

void RecordFile::writeRecord(float k, const LogRecord& record) {
  int n = recordNumber(k, "writeRecord");
  file_.write(offsetOf(n), reinterpret_cast<const std::uint8_t*>(record.bytes.data()), LogRecord::size,
              "writeRecord");
}

std::vector<LogRecord> RecordFile::readRecords(int first, int count) const {
  std::vector<LogRecord> records(static_cast<std::size_t>(count));
  if (count > 0) {
    file_.read(offsetOf(first), reinterpret_cast<std::uint8_t*>(records.data()),
               records.size() * LogRecord::size, "readRecord");
  }
  return records;
}

}  // namespace tanvel
