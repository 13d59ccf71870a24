#include "data/DirectoryEntry.h"

namespace tanvel {

void DirectoryEntry::setNumber(int n) {
  std::string digits = std::to_string(n);
  setFixedField(bytes.data(), numberWidth, digits.size() < numberWidth ? " " + digits : digits);
}

}  // namespace tanvel
