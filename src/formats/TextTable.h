// TextTable: rows of cells as aligned text.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tanvel {

// Rows of cells as aligned text for a terminal: each column as wide as its widest cell,
// counted in characters as a terminal shows UTF-8 (continuation bytes take no column),
// two blanks between columns, each line without trailing blanks.
class TextTable {
 public:
  enum class Align { left, right };

  explicit TextTable(std::vector<Align> columns) : align_(std::move(columns)) {}

  // A row of as many cells as there are columns (missing ones are empty).
  void add(std::vector<std::string> cells);
  std::size_t rows() const { return rows_.size(); }
  std::string text() const;

 private:
  std::vector<Align> align_;
  std::vector<std::vector<std::string>> rows_;
};

// The width of a UTF-8 text on a terminal, one column a character.
std::size_t textColumns(const std::string& text);

}  // namespace tanvel
