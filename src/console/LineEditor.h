// LineEditor: the line of an entry as it is typed, its keys, wrap and scroll.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/ScreenBuffer.h"

namespace tanvel {

// The line of an entry as it is typed, on the screen model. It starts at the cursor,
// may run over row ends, and scrolls rows 1 to 24 when it passes row 24. Backspace,
// Esc, Tab, Left, Right, End, Ctrl+End, Insert and Del edit it; any other key that is
// not an extended one types its characters, up to longestText of them. The console
// reads the keys, sounds the refusals and ends the line.
class LineEditor {
 public:
  LineEditor(ScreenBuffer& screen, std::uint8_t attr);

  // Scrolls while the line's last cell lies below row 24, then puts the cursor at the
  // typing position in the mode's shape (a block while inserting).
  void show();
  // One key's edit; false when the key is refused: the line would grow too long, or an
  // extended key that edits nothing.
  bool apply(const std::string& key);
  // The cursor hidden at the typing position, where the entry's line end follows.
  void leave();
  const std::string& line() const { return line_; }

 private:
  int rowOf(std::size_t i) const;
  int columnOf(std::size_t i) const;
  // Cells `from` on, blanking those past the line up to its old length.
  void draw(std::size_t from, std::size_t oldLength);
  bool type(const std::string& chars);

  ScreenBuffer& screen_;
  const std::uint8_t attr_;
  int startRow_;
  const int startColumn_;
  std::string line_;
  std::size_t pos_ = 0;
  bool insert_ = false;
};

}  // namespace tanvel
