#pragma once

#include "directory/DirectoryEntry.h"
#include "platform/Files.h"

namespace tanvel {

// The log directory TANLIST.DAT: slot n at bytes (n - 1) * 68, no header. It is
// written in whole 128-byte blocks, so its length is always a multiple of 128.
class DirectoryFile {
 public:
  static constexpr const char* fileName = "TANLIST.DAT";

  // The slot buffer shared by the screens: once a log is selected, its slot.
  DirectoryEntry currentEntry;

  // Opens the directory, creating it empty when it does not exist.
  void open();
  void close() { file_.close(); }
  bool isOpen() const { return file_.isOpen(); }

  // n is a whole number: 0 fails with 63, a negative one with 5.
  void readSlot(int n);
  void writeSlot(int n);

 private:
  BlockFile file_;
};

}  // namespace tanvel
