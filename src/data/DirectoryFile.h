// DirectoryFile: TANLIST.DAT, its slots and last-entry stamps; LogSlot and the logs it lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Failure.h"
#include "data/DirectoryEntry.h"
#include "platform/Files.h"

namespace tanvel {

// The log directory TANLIST.DAT: slot n at bytes (n - 1) * 68, no header. It is
// written in whole 128-byte blocks, so its length is always a multiple of 128.
class DirectoryFile {
 public:
  static constexpr const char* fileName = "TANLIST.DAT";
  // The logs the program keeps: the main screen lists slots 1 to 15 and the erase blanks
  // them. Add new log, when all fifteen are taken, goes on into slot 16 and beyond.
  static constexpr int slotCount = 15;

  // Opens the directory, creating it empty when it does not exist.
  void open();
  // Opens it for reading only; false when there is none (every slot reads as never written).
  bool openForReading();
  void close() { file_.close(); }
  bool isOpen() const { return file_.isOpen(); }
  // False when it was opened for reading only (a read-only file or disk).
  bool writable() const { return file_.writable(); }

  // n is a whole number: 0 fails with 63, a negative one with 5.
  DirectoryEntry readSlot(int n) const;
  void writeSlot(int n, const DirectoryEntry& entry);
  // Fails as writeSlot would when the directory cannot be written at all (read-only,
  // or no longer the file of its name), for commands that change other files first.
  void checkWritable() const { file_.checkWritable("writeSlot"); }
  // Slot n with the date as its last entry; its other fields go back as they were read.
  void stampLastEntry(int n, std::string_view date);

 private:
  BlockFile file_;
};

// A slot of the directory that holds a log, as the log selection tells one.
struct LogSlot {
  int slot;
  DirectoryEntry entry;
};

// Every slot of the directory that holds a log, in slot order: the fifteen listed ones
// and any beyond them.
std::vector<LogSlot> logsIn(const DirectoryFile& directory);

// Slot n when it holds a log; a Refusal (naming the folder, and how to add a log when it
// has none) otherwise.
DirectoryEntry logSlot(const DirectoryFile& directory, int n, const std::string& folder);

}  // namespace tanvel
