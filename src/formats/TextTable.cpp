// Aligned columns counted in the characters a terminal shows.
#include "formats/TextTable.h"

#include <algorithm>

namespace tanvel {

std::size_t textColumns(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // A byte that continues a UTF-8 character has 10 as its top bits: é is C3 A9, where C3 counts
    // and A9 does not.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

void TextTable::add(std::vector<std::string> cells) {
  // Cut or padded to the column count, so that text() can index width and align_ by cell.
  cells.resize(align_.size());
  rows_.push_back(std::move(cells));
}

std::string TextTable::text() const {
  std::vector<std::size_t> width(align_.size());
  for (const auto& row : rows_) {
    for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], textColumns(row[c]));
  }
  std::string out;
  for (const auto& row : rows_) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string fill(width[c] - std::min(width[c], textColumns(row[c])), ' ');
      if (c > 0) line += "  ";
      line += align_[c] == Align::left ? row[c] + fill : fill + row[c];
    }
    // For a line of blanks only, npos + 1 wraps to 0 and the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  return out;
}

}  // namespace tanvel
