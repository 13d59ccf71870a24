// RecordFile: a log's records, one at a time or the whole file at once (readAll); the
// record file's name, its deletions, its replace and addRecords.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Failure.h"
#include "data/LogRecord.h"
#include "data/RecordsRead.h"
#include "platform/Files.h"

namespace tanvel {

// The record file name of a log, built from the decimal digits of its directory
// number field alone ("TNVL" + digits + ".DAT"), so a damaged field can never name
// a file outside this form.
std::string recordFileName(std::string_view numberField);
inline std::string recordFileName(int n) { return recordFileName(std::to_string(n)); }

// Removes log n's record file, under every case of its name; one that is not there
// counts as removed.
void removeRecordFile(int n, const char* where);
// Removes the record files of the fifteen listed logs (the erase of the directory).
void removeListedRecordFiles(const char* where);

// Records first, first + 1, ... put into the log's record file as one step: the whole
// file, with these in place of its own records there, written beside it and renamed
// over it (replaceFile), so that whatever ends the program meanwhile (SIGKILL, a power
// loss) the file holds all of them or none. Records past its end are added. The last
// must be addressable (32767 at most, else 6). The caller holds the folder's lock.
void replaceRecords(std::string_view numberField, int first, const std::vector<LogRecord>& records);

// The new record files of replaceRecords that a SIGKILL left in the current directory
// (.TNVL1.DAT. and six letters), removed; what cannot be removed stays. Only while the
// folder's lock is held, since another program's replace could be under way otherwise.
void removeLeftoverRecordFiles(std::string_view numberField);

// A log's records TNVL<n>.DAT: record k at byte (k - 1) * 128, no header.
class RecordFile {
 public:
  // Opens the log's record file, creating it empty when it does not exist.
  void open(std::string_view numberField);
  // Opens it for reading only; false when there is none (a log with no records yet).
  bool openForReading(std::string_view numberField);
  void close() { file_.close(); }
  bool isOpen() const { return file_.isOpen(); }
  // False when it was opened for reading only (a read-only file or disk).
  bool writable() const { return file_.writable(); }
  // Fails as writeRecord would when the file cannot be written at all (read-only, or no
  // longer the file of its name), for a change that writes another file too.
  void checkWritable() const { file_.checkWritable("writeRecord"); }

  // k is rounded to a whole number: 0 fails with 63, a negative one with 5, one
  // beyond -32768..32767 with 6. Past the end of the file a record is zero bytes.
  LogRecord readRecord(float k) const;
  void writeRecord(float k, const LogRecord& record);

  // Records first, first + 1, ... up to count of them, read in one go (first >= 1);
  // for scans that walk the whole log.
  std::vector<LogRecord> readRecords(int first, int count) const;
  static constexpr int blockRecords = 512;  // read in one go by the walks through a log
  // The whole file from record 1 on, read once in large blocks, with the failure that
  // ended the reading: the records the figures are worked out from.
  RecordsRead readAll() const;
  // The records the file holds whole, free ones among them: room to set aside for a scan.
  std::size_t storedRecords() const { return static_cast<std::size_t>(file_.size() / LogRecord::size); }

 private:
  BlockFile file_;
};

class DirectoryFile;

// Records added to a log as one change, as an import adds them: both files found
// writable before either is written, what a killed replace left removed, the records
// put in (replaceRecords) and slot `slot`'s last-entry date stamped, the ending signals
// held from the first write to the last. When a file cannot be written its name is
// given back and nothing is written; a stamp that fails once the records are in is
// given back as its failure. The caller holds the folder's lock.
struct RecordsAdded {
  std::string unwritable;
  std::optional<Failure> stampFailure;
};
RecordsAdded addRecords(RecordFile& log, DirectoryFile& directory, int slot, std::string_view numberField,
                        int first, const std::vector<LogRecord>& records, const std::string& stamp);

}  // namespace tanvel
