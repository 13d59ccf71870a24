#include "data/RecordFile.h"

#include <cstdint>

#include "console/Failure.h"
#include "console/Format.h"
#include "data/RecordNumber.h"

namespace tanvel {
namespace {

int recordNumber(float k, const char* where) { return checkRecordNumber(wholeNumber(k), where); }

std::uint64_t offsetOf(int n) { return static_cast<std::uint64_t>(n - 1) * LogRecord::size; }

// The two record-file deletions take a file that is not there as already deleted.
template <typename Delete>
void ignoringMissing(Delete remove) {
  try {
    remove();
  } catch (const Failure& f) {
    if (f.code != 53) throw;
  }
}

}  // namespace

std::string recordFileName(std::string_view numberField) {
  std::string name = "TNVL";
  for (char c : numberField) {
    if (c >= '0' && c <= '9') name += c;
  }
  return name + ".DAT";
}

void removeRecordFile(int n, const char* where) {
  ignoringMissing([&] { deleteFile(recordFileName(n), where); });
}

void removeListedRecordFiles(const char* where) {
  ignoringMissing([&] { deleteMatching("TNVL?.DAT", where); });
  // The pattern reaches only logs 1 to 9; the records of the other blanked slots would
  // otherwise come back under the next log added there.
  for (int n = 10; n <= 15; ++n) removeRecordFile(n, where);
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
