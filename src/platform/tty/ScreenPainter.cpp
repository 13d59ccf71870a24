// The bytes that bring the terminal from what it shows to the model: only the cells that
// changed, so that a keystroke costs a few bytes.
#include "platform/tty/ScreenPainter.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/Cp437.h"
#include "platform/tty/Terminfo.h"

namespace tanvel {
namespace {

constexpr int modelRows = ScreenBuffer::rows;
constexpr int modelColumns = ScreenBuffer::columns;

// A gap this short between two changed cells may be cheaper to rewrite than to jump.
constexpr int longestRewrittenGap = 8;

int index(int row, int column) { return (row - 1) * modelColumns + (column - 1); }

}  // namespace

ScreenPainter::ScreenPainter(OutputCaps caps, GlyphTable glyphs)
    : caps_(std::move(caps)), glyphs_(std::move(glyphs)) {
  usesAcs_ = std::any_of(glyphs_.begin(), glyphs_.end(), [](const Glyph& g) { return g.alternate; });
  sgr0EndsAcs_ = !caps_.exitAcs.empty() && caps_.attributesOff.find(caps_.exitAcs) != std::string::npos;
}

void ScreenPainter::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  forget();
}

bool ScreenPainter::fits() const {
  return (rows_ == 0 || rows_ >= modelRows) && (columns_ == 0 || columns_ >= modelColumns);
}

void ScreenPainter::forget() {
  mustClear_ = true;
  noticeShown_ = false;
  known_.fill(false);
  pen_.reset();
  cursorRow_ = cursorColumn_ = 0;
  cursor_.reset();
}

void ScreenPainter::cleared() {
  mustClear_ = false;
  noticeShown_ = false;
  known_.fill(false);
  pen_.reset();
  cursorRow_ = cursorColumn_ = 1;
}

ScreenPainter::Pen ScreenPainter::penFor(std::uint8_t attr) const {
  const int foreground = attr & 15;
  Pen pen;
  if (!caps_.foreground[0].empty()) {
    pen.foreground = caps_.brightByBold ? foreground & 7 : foreground;
    pen.bold = caps_.brightByBold && foreground >= 8;
    pen.background = (attr >> 4) & 7;
  } else {
    pen.reverse = (attr & 0x70) != 0;
    pen.bold = foreground >= 8;
  }
  pen.bold = pen.bold && !caps_.bold.empty();
  pen.reverse = pen.reverse && !caps_.reverse.empty();
  pen.blink = (attr & 128) != 0 && !caps_.blink.empty();
  return pen;
}

void ScreenPainter::setPen(const Pen& pen, std::string& out) {
  if (pen_ && *pen_ == pen) return;
  Pen from = pen_.value_or(Pen{});
  // Terminfo has no way to end bold, blink or reverse alone: start from nothing.
  if (!pen_ || (from.bold && !pen.bold) || (from.blink && !pen.blink) ||
      (from.reverse && !pen.reverse)) {
    attributesOff(out);
    from = Pen{};
  }
  if (pen.foreground >= 0 && pen.foreground != from.foreground) {
    out += caps_.foreground[pen.foreground];
  }
  if (pen.background >= 0 && pen.background != from.background) {
    out += caps_.background[pen.background];
  }
  if (pen.bold && !from.bold) out += caps_.bold;
  if (pen.blink && !from.blink) out += caps_.blink;
  if (pen.reverse && !from.reverse) out += caps_.reverse;
  pen_ = pen;
}

void ScreenPainter::attributesOff(std::string& out) {
  out += caps_.attributesOff;
  if (sgr0EndsAcs_) {
    alternate_ = false;
  } else if (alternate_ != false) {
    alternate_.reset();
  }
}

void ScreenPainter::setAlternate(bool alternate, std::string& out) {
  if (!usesAcs_ || alternate_ == alternate) return;
  out += alternate ? caps_.enterAcs : caps_.exitAcs;
  alternate_ = alternate;
}

void ScreenPainter::moveTo(int row, int column, std::string& out) {
  out += terminfo::fill(caps_.cursorAddress, row - 1, column - 1);
  cursorRow_ = row;
  cursorColumn_ = column;
}

void ScreenPainter::draw(int row, int column, Cell cell, std::string& out) {
  setPen(penFor(cell.attr), out);
  const Glyph& glyph = glyphs_[cell.ch];
  setAlternate(glyph.alternate, out);
  out += glyph.bytes;
  shown_[index(row, column)] = cell;
  known_[index(row, column)] = true;
  // In the terminal's last column the cursor waits to wrap, or has wrapped: either
  // way the next cell is addressed.
  const int terminalColumns = columns_ > 0 ? columns_ : modelColumns;
  if (column < terminalColumns) {
    cursorColumn_ = column + 1;
  } else {
    cursorRow_ = cursorColumn_ = 0;
  }
}

bool ScreenPainter::cornerUnsafe(int row, int column) const {
  // A glyph there would scroll the whole terminal up one line.
  const int terminalRows = rows_ > 0 ? rows_ : modelRows;
  const int terminalColumns = columns_ > 0 ? columns_ : modelColumns;
  return caps_.autoMargins && !caps_.lateWrap && row == terminalRows && column == terminalColumns;
}

void ScreenPainter::clearAll(std::string& out) {
  if (cursor_ != CursorShape::hidden) {
    out += caps_.hideCursor;
    cursor_ = CursorShape::hidden;
  }
  attributesOff(out);
  setAlternate(false, out);
  out += caps_.clear;
  cleared();
}

void ScreenPainter::showNotice(std::string& out) {
  clearAll(out);
  const std::string size = std::to_string(columns_) + "x" + std::to_string(rows_);
  const std::string parts[] = {"TANVEL needs 80x25;", " this terminal is " + size + ".",
                               " Please enlarge it."};
  std::string whole;
  for (const auto& part : parts) whole += part;
  if (static_cast<int>(whole.size()) <= columns_) {
    out += whole;
  } else {
    for (int line = 0; line < 3 && line < std::max(rows_, 1); ++line) {
      std::string_view text = parts[line];
      if (line > 0) text.remove_prefix(1);
      out += terminfo::fill(caps_.cursorAddress, line, 0);
      out += text.substr(0, std::max(columns_, 1));
    }
  }
  pen_.reset();
  cursorRow_ = cursorColumn_ = 0;
  noticeShown_ = true;
}

void ScreenPainter::paint(const ScreenBuffer& screen, std::string& out) {
  if (!fits()) {
    if (!noticeShown_) showNotice(out);
    return;
  }
  if (mustClear_ || noticeShown_) clearAll(out);
  for (int row = 1; row <= modelRows; ++row) {
    for (int column = 1; column <= modelColumns; ++column) {
      Cell want = screen.cell(row, column);
      if (want.ch == 0) want.ch = ' ';
      const int i = index(row, column);
      if (known_[i] && shown_[i] == want) continue;
      if (cornerUnsafe(row, column)) {
        shown_[i] = want;
        known_[i] = true;
        continue;
      }
      if (cursorRow_ != row || cursorColumn_ != column) {
        const std::string jump = terminfo::fill(caps_.cursorAddress, row - 1, column - 1);
        bool rewritten = false;
        const int from = cursorColumn_;
        if (cursorRow_ == row && from < column && column - from <= longestRewrittenGap &&
            std::all_of(&known_[index(row, from)], &known_[i], [](bool k) { return k; })) {
          // Rewriting the unchanged cells moves the cursor as well, often for less.
          const auto savedPen = pen_;
          const auto savedAlternate = alternate_;
          std::string gap;
          for (int c = from; c < column; ++c) draw(row, c, shown_[index(row, c)], gap);
          if (gap.size() < jump.size()) {
            out += gap;
            rewritten = true;
          } else {
            pen_ = savedPen;
            alternate_ = savedAlternate;
          }
        }
        if (!rewritten) {
          out += jump;
          cursorRow_ = row;
          cursorColumn_ = column;
        }
      }
      draw(row, column, want, out);
    }
  }
  setCursor(screen, out);
}

void ScreenPainter::setCursor(const ScreenBuffer& screen, std::string& out) {
  const CursorShape shape = screen.cursorShape();
  if (shape == CursorShape::hidden) {
    if (cursor_ != CursorShape::hidden) out += caps_.hideCursor;
    cursor_ = shape;
    return;
  }
  const int row = std::clamp(screen.cursorRow(), 1, modelRows);
  const int column = std::clamp(screen.cursorColumn(), 1, modelColumns);
  if (cursorRow_ != row || cursorColumn_ != column) moveTo(row, column, out);
  if (cursor_ != shape) {
    out += caps_.normalCursor;
    if (!caps_.cursorStyle.empty()) {
      out += terminfo::fill(caps_.cursorStyle, shape == CursorShape::block ? 2 : 4);
      styleUsed_ = true;
    } else if (shape == CursorShape::block) {
      out += caps_.visibleCursor;
    }
    cursor_ = shape;
  }
}

void ScreenPainter::finish(const ScreenBuffer* screen, std::string& out, bool belowFrame) {
  attributesOff(out);
  setAlternate(false, out);
  out += caps_.normalCursor;
  if (styleUsed_) out += terminfo::fill(caps_.cursorStyle, 0);
  out += caps_.keypadOff;
  if (belowFrame) {
    // The last row the screen or the notice may use, then a new line: on a terminal of
    // exactly its size that scrolls it up by one.
    moveTo(rows_ > 0 ? std::min(rows_, modelRows) : modelRows, 1, out);
    out += "\r\n";
  } else if (screen != nullptr && fits() && !noticeShown_) {
    moveTo(std::clamp(screen->cursorRow(), 1, modelRows),
           std::clamp(screen->cursorColumn(), 1, modelColumns), out);
  }
  pen_.reset();
  alternate_.reset();
  cursor_.reset();
}

}  // namespace tanvel
