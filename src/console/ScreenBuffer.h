// ScreenBuffer: the 80x25 cells of code page 437 bytes and attributes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tanvel {

struct Cell {
  std::uint8_t ch = 32;    // a code page 437 byte; 0 shows as a blank cell
  std::uint8_t attr = 7;   // 128 blink + 16 * background + foreground
  bool operator==(const Cell&) const = default;
};

enum class CursorShape : std::uint8_t { hidden, underline, block };

// The 80x25 text screen as the program sees it. Rows and columns count from 1.
// It holds the writing rules that do not depend on the console's other state: a
// character written into column 80 moves the cursor to the next row at once, and a
// line end on row 24 or 25 scrolls rows 1 to 24 while row 25 stays.
class ScreenBuffer {
 public:
  static constexpr int rows = 25;
  static constexpr int columns = 80;

  ScreenBuffer() { clear(7); }

  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  Cell& cell(int row, int column) { return cells_[index(row, column)]; }

  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  CursorShape cursorShape() const { return shape_; }
  void setCursor(int row, int column) { row_ = row; column_ = column; }
  void setCursorShape(CursorShape shape) { shape_ = shape; }

  // Puts a glyph at the cursor and advances it, wrapping after column 80.
  void put(std::uint8_t ch, std::uint8_t attr);
  // Cursor to column 1 of the next row, scrolling rows 1 to 24 from row 24 or 25.
  void lineEnd(std::uint8_t attr);
  void scrollUp(std::uint8_t attr);
  void clear(std::uint8_t attr);
  void fillRow(int row, std::uint8_t ch, std::uint8_t attr);

  // The bytes of one row, all 80 of them.
  std::string rowText(int row) const;

  bool operator==(const ScreenBuffer&) const = default;

 private:
  static int index(int row, int column) { return (row - 1) * columns + (column - 1); }

  std::array<Cell, rows * columns> cells_{};
  int row_ = 1;
  int column_ = 1;
  CursorShape shape_ = CursorShape::hidden;
};

}  // namespace tanvel
