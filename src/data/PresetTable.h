// PresetTable: the ten preset services of F1 to F10.
#pragma once

#include <array>
#include <string>

namespace tanvel {

// The ten preset service names; entry k (1 to 10) belongs to function key Fk.
struct PresetTable {
  std::array<std::string, 10> entries;

  std::string& entry(int k) { return entries.at(static_cast<std::size_t>(k - 1)); }
  const std::string& entry(int k) const { return entries.at(static_cast<std::size_t>(k - 1)); }
};

}  // namespace tanvel
