// A log and a record added as the screens add them, for the screens and the command line.
#pragma once

#include <string>
#include <string_view>

#include "data/DirectoryFile.h"
#include "data/LogRecord.h"
#include "data/RecordFile.h"

// A log and a record added as the screens add them, for the screens and the command
// line alike: the same slot, the same record, the same bytes, the same stamp.
namespace tanvel {

// The number field holds three characters, so slot 1000 would share its record file
// name with another log.
inline constexpr int lastAddressableSlot = 999;

// The slot Add new log takes: the first after slot `after` (from slot 1 on) that is
// free for a new log, past the listed fifteen when they are taken. Fails with 67 when
// every slot up to lastAddressableSlot holds a log.
int slotForNewLog(const DirectoryFile& directory, int after = 0);

// The slot Add new log writes: its number, the name (code page 437 bytes, cut to the
// field) and "new log".
DirectoryEntry newLogEntry(int n, std::string_view name);

// A new log named so in the slot Add new log takes, written; its number. The directory
// is open for writing.
int addLog(DirectoryFile& directory, std::string_view name);

// Slot n's name replaced; its number and last entry go back as they were read.
void renameLog(DirectoryFile& directory, int n, std::string_view name);

// The four values of a record as record entry takes them: the texts in code page 437,
// cut or filled out to their fields when the record is built.
struct RecordValues {
  float mileage = 0;
  std::string date;
  std::string service;
  float cost = 0;
};

// The values put into a record read from the file; its last bytes stay as they were.
void setRecordValues(LogRecord& record, const RecordValues& values);

// The first free record from record 1 on, as the screens' addition finds it on a log
// just opened; LogScanner::lastRecord + 1 when every addressable record is in use.
int firstFreeRecord(const RecordFile& log);

// One record added to log `log` (its slot's number field `numberField`) as the screens'
// addition adds it: into its first free record, its record file made when missing,
// then today's `stamp` (mm-dd-yyyy) into the slot's last entry, each write on the disk
// before the next, the ending signals held from the first to the last. Gives the
// record's number. Fails with 6 when the log has no free record left, and as the files
// fail otherwise; the caller holds the folder's lock.
int addRecord(DirectoryFile& directory, int log, std::string_view numberField, const RecordValues& values,
              std::string_view stamp);

}  // namespace tanvel
