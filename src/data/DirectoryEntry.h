// DirectoryEntry: one 68-byte slot of the log directory, by value.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "data/FixedField.h"

namespace tanvel {

// One 68-byte slot of the log directory: three fixed-width text fields with no
// separators, left-justified and filled out with blanks.
struct DirectoryEntry {
  static constexpr std::size_t size = 68;
  static constexpr std::size_t numberWidth = 3, nameWidth = 55, lastEntryWidth = 10;
  static constexpr std::size_t nameOffset = 3, lastEntryOffset = 58;

  std::array<char, size> bytes{};

  std::string_view number() const { return {bytes.data(), numberWidth}; }
  std::string_view name() const { return {bytes.data() + nameOffset, nameWidth}; }
  std::string_view lastEntry() const { return {bytes.data() + lastEntryOffset, lastEntryWidth}; }

  // What the log selection looks at: a last-entry field that begins with a blank or a
  // zero byte ("new log" and a date are the two forms a log has).
  bool holdsNoLog() const { return blankOrZero(lastEntry()[0]); }
  // A slot whose name merely begins with a blank may still hold a log ("new log" or a
  // date in its last-entry field); only a slot with neither is free to be written over.
  bool freeForNewLog() const { return blankOrZero(name()[0]) && holdsNoLog(); }

  // The slot's own number as its field holds it: a blank, the digits, and a blank after
  // a single digit. Numbers from 100 up fill the field with their three digits, so every
  // slot up to 999 keeps a record-file name of its own.
  void setNumber(int n);
  void setName(std::string_view text) { setFixedField(bytes.data() + nameOffset, nameWidth, text); }
  void setLastEntry(std::string_view text) {
    setFixedField(bytes.data() + lastEntryOffset, lastEntryWidth, text);
  }

 private:
  static bool blankOrZero(char c) { return c == ' ' || c == '\0'; }
};

}  // namespace tanvel
