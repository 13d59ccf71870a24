// ScreenPainter: only the cells that changed, sent to the terminal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/ScreenBuffer.h"
#include "platform/tty/Glyphs.h"

namespace tanvel {

// What the painter sends for each job, taken from the terminal's terminfo entry.
struct OutputCaps {
  std::string cursorAddress;  // cup: parameters row and column from 0
  std::string clear, attributesOff, bold, blink, reverse;
  std::array<std::string, 16> foreground;  // by PC colour; all empty on a monochrome terminal
  std::array<std::string, 8> background;
  bool brightByBold = false;  // only 8 colours: foreground 8-15 is bold and 0-7
  bool autoMargins = false;   // am: a glyph in the last column moves the cursor on
  bool lateWrap = false;      // xenl: ... only when the next glyph comes
  std::string hideCursor, normalCursor, visibleCursor;
  std::string cursorStyle;  // DECSCUSR with the style number as parameter 1; empty if none
  std::string keypadOn, keypadOff, bell;
  std::string enterAcs, exitAcs, enableAcs;  // smacs, rmacs, enacs: the line-drawing set
};

// Keeps what the terminal shows and sends only what brings it to a new model: cursor
// addressing, runs of glyphs (from the table), attribute changes where the attribute
// changes, and the switches into and out of the line-drawing set where a glyph needs it.
class ScreenPainter {
 public:
  ScreenPainter(OutputCaps caps, GlyphTable glyphs);

  const OutputCaps& caps() const { return caps_; }
  // Some glyph is drawn from the line-drawing set: the terminal needs enacs at the
  // start and, where sgr0 does not do it, rmacs at the end.
  bool usesAlternateSet() const { return usesAcs_; }
  bool attributesOffEndAlternateSet() const { return sgr0EndsAcs_; }

  // The terminal's size, 0 for unknown. Any call forgets what the terminal shows,
  // since terminals reflow or clear on a resize.
  void resize(int rows, int columns);
  bool fits() const;

  // The terminal was cleared (attributes off) behind the painter's back.
  void cleared();
  // What the terminal shows is unknown: the next paint clears and draws everything.
  void forget();
  // Assumes the cursor hidden, as the constructor's start sequence leaves it.
  void cursorHidden() { cursor_ = CursorShape::hidden; }

  // Appends the bytes that make the terminal show `screen`; a terminal too small
  // gets a notice instead.
  void paint(const ScreenBuffer& screen, std::string& out);

  // Appends what leaves the terminal as a shell expects it: attributes off, the
  // normal cursor at the model's cursor position, keypad-transmit off. `belowFrame`
  // (an ending signal) puts the cursor on a line of its own below the screen's last row
  // instead, so the shell's prompt does not land inside the frame.
  void finish(const ScreenBuffer* screen, std::string& out, bool belowFrame = false);

 private:
  struct Pen {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const Pen&) const = default;
  };
  static constexpr int cellCount = ScreenBuffer::rows * ScreenBuffer::columns;

  Pen penFor(std::uint8_t attr) const;
  void setPen(const Pen& pen, std::string& out);
  void attributesOff(std::string& out);
  void setAlternate(bool alternate, std::string& out);
  void moveTo(int row, int column, std::string& out);
  void draw(int row, int column, Cell cell, std::string& out);
  bool cornerUnsafe(int row, int column) const;
  void clearAll(std::string& out);
  void showNotice(std::string& out);
  void setCursor(const ScreenBuffer& screen, std::string& out);

  OutputCaps caps_;
  GlyphTable glyphs_;
  bool usesAcs_ = false;
  bool sgr0EndsAcs_ = false;
  int rows_ = 0, columns_ = 0;
  bool mustClear_ = true;
  bool noticeShown_ = false;
  bool styleUsed_ = false;
  std::array<Cell, cellCount> shown_{};
  std::array<bool, cellCount> known_{};
  std::optional<Pen> pen_;                // unknown after a clear or a notice
  std::optional<bool> alternate_;         // in the line-drawing set; unknown at first
  int cursorRow_ = 0, cursorColumn_ = 0;  // 0: unknown
  std::optional<CursorShape> cursor_;
};

}  // namespace tanvel
