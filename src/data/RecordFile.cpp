// A log's record file: its name from the number field, its records by number, and its
// deletion under every case of the name.
#include "data/RecordFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/Failure.h"
#include "console/Format.h"
#include "data/DirectoryFile.h"
#include "data/PresetsFile.h"
#include "data/RecordNumber.h"
#include "data/SignalsHeldUntilWritten.h"

namespace tanvel {
namespace {

int recordNumber(float k, const char* where) { return checkRecordNumber(wholeNumber(k), where); }

std::uint64_t offsetOf(int n) { return static_cast<std::uint64_t>(n - 1) * LogRecord::size; }

// Every case variant of a record file's name: TNVL1.DAT and tnvl1.dat are both log 1's,
// and one left behind would give its records to the next log added in that slot.
void addRecordFilesOf(int n, std::vector<std::string>& names) {
  for (std::string& name : namesMatching(recordFileName(n))) names.push_back(std::move(name));
}

}  // namespace

std::string recordFileName(std::string_view numberField) {
  std::string name = "TNVL";
  for (char c : numberField) {
    if (c >= '0' && c <= '9') name += c;
  }
  return name + ".DAT";
}

// A file that is not there counts as deleted.
void removeRecordFile(int n, const char* where) {
  std::vector<std::string> names;
  addRecordFilesOf(n, names);
  deleteNames(names, where);
}

void removeListedRecordFiles(const char* where) {
  std::vector<std::string> names = namesMatching("TNVL?.DAT");
  // The pattern reaches only logs 1 to 9; the records of the other blanked slots would
  // otherwise come back under the next log added there.
  for (int n = 10; n <= DirectoryFile::slotCount; ++n) addRecordFilesOf(n, names);
  deleteNames(names, where);
}

void replaceRecords(std::string_view numberField, int first, const std::vector<LogRecord>& records) {
  if (records.empty()) return;
  checkRecordNumber(first, "writeRecord");
  if (first + static_cast<long long>(records.size()) - 1 > 32767) throw Failure{Failure::overflow, "writeRecord"};
  const std::string name = recordFileName(numberField);
  std::string bytes = namesMatching(name).empty() ? std::string() : readWholeFile(name, "writeRecord");
  const std::size_t at = offsetOf(first);
  const std::size_t length = records.size() * LogRecord::size;
  // Records from the first on that cover the whole file, as an import into an empty log
  // gives them, are the new file as they stand, without a copy.
  if (at == 0 && bytes.size() <= length) {
    replaceFile(name, {reinterpret_cast<const char*>(records.data()), length}, "writeRecord");
    return;
  }
  if (bytes.size() < at + length) bytes.resize(at + length, '\0');
  std::memcpy(bytes.data() + at, records.data(), length);
  replaceFile(name, bytes, "writeRecord");
}

void removeLeftoverRecordFiles(std::string_view numberField) {
  try {
    deleteNames(namesMatching("." + recordFileName(numberField) + ".??????"), "writeRecord");
  } catch (const Failure&) {
    // Only room is lost: no name of this form is ever read.
  }
}

void RecordFile::open(std::string_view numberField) {
  file_.open(recordFileName(numberField), "openRecordFile");
}

bool RecordFile::openForReading(std::string_view numberField) {
  return file_.openForReading(recordFileName(numberField), "openRecordFile");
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

RecordsRead RecordFile::readAll() const {
  RecordsRead stored;
  // Past the last addressable record the number check fails before anything is read.
  try {
    recordNumber(static_cast<float>(RecordsRead::lastRecord + 1), "readRecord");
  } catch (const Failure& f) {
    stored.failure = f;
  }
  for (int first = 1; first <= RecordsRead::lastRecord; first += blockRecords) {
    const auto count = static_cast<std::size_t>(std::min(blockRecords, RecordsRead::lastRecord - first + 1));
    const std::size_t at = stored.records.size();
    stored.records.resize(at + count);
    std::size_t held = 0;
    try {
      held = file_.read(offsetOf(first), reinterpret_cast<std::uint8_t*>(stored.records.data() + at),
                        count * LogRecord::size, "readRecord");
    } catch (const Failure& f) {
      stored.records.resize(at);
      stored.failsAt = first;
      stored.failure = f;
      return stored;
    }
    if (held < count * LogRecord::size) {
      stored.records.resize(at + (held + LogRecord::size - 1) / LogRecord::size);
      return stored;
    }
  }
  return stored;
}

RecordsAdded addRecords(RecordFile& log, DirectoryFile& directory, int slot, std::string_view numberField,
                        int first, const std::vector<LogRecord>& records, const std::string& stamp) {
  // Both files open for writing before the first byte goes to either.
  log.open(numberField);
  directory.open();
  if (!log.writable() || !directory.writable()) {
    return {log.writable() ? std::string(DirectoryFile::fileName) : recordFileName(numberField), std::nullopt};
  }
  log.close();
  // The records and the stamp go together: Ctrl+C or SIGTERM waits for both. The
  // records go in as one new file renamed over the old, so a SIGKILL or a power loss
  // leaves all of them or none; one that comes after the rename leaves them all in
  // and the last-entry date as it was, as the screens' record before its slot does.
  const SignalsHeldUntilWritten held;
  removeLeftoverRecordFiles(numberField);
  replaceRecords(numberField, first, records);
  try {
    directory.stampLastEntry(slot, stamp);
  } catch (const Failure& f) {
    return {{}, f};
  }
  return {};
}

}  // namespace tanvel
