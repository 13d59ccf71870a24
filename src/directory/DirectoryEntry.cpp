#include "directory/DirectoryEntry.h"

namespace tanvel {

void DirectoryEntry::setField(std::size_t offset, std::size_t width, std::string_view text) {
  for (std::size_t i = 0; i < width; ++i) bytes[offset + i] = i < text.size() ? text[i] : ' ';
}

void DirectoryEntry::setNumber(int n) {
  std::string digits = std::to_string(n);
  setField(0, numberWidth, digits.size() < numberWidth ? " " + digits : digits);
}

}  // namespace tanvel
