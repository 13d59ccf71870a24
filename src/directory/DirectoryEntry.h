#pragma once

#include <array>
#include <string>
#include <string_view>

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

  // The slot's own number as its field holds it: a blank, the digits, and a blank after
  // a single digit. Numbers from 100 up fill the field with their three digits, so every
  // slot up to 999 keeps a record-file name of its own.
  void setNumber(int n);
  void setName(std::string_view text) { setField(nameOffset, nameWidth, text); }
  void setLastEntry(std::string_view text) { setField(lastEntryOffset, lastEntryWidth, text); }

 private:
  void setField(std::size_t offset, std::size_t width, std::string_view text);
};

}  // namespace tanvel
