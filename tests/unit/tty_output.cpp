// The bytes the real terminal backend writes, replayed into a small model of a
// terminal that understands exactly what the backend may send, and compared with the
// screen model they are meant to show.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/Cp437.h"
#include "platform/tty/TtyTerminal.h"
#include "support/PtyRig.h"

namespace tanvel {
namespace {

struct Shown {
  char32_t glyph = U' ';
  int foreground = -1;  // ANSI colour, -1 the terminal's default
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "U+" << std::hex << static_cast<unsigned>(s.glyph) << std::dec << " fg "
            << s.foreground << " bg " << s.background << (s.bold ? " bold" : "")
            << (s.blink ? " blink" : "") << (s.reverse ? " reverse" : "");
}

// How the replayed terminal reads text bytes.
enum class Text { utf8, latin1, ascii };

// A terminal that knows cursor addressing, SGR, clearing, cursor modes, text in UTF-8,
// Latin-1 or ASCII, and the VT100 line-drawing set (designated into G0 or G1, G1
// shifted in with SO), and records as a failure anything else, a control byte in text
// above all.
class Replay {
 public:
  Replay(int rows, int columns, bool lateWrap, Text text = Text::utf8)
      : rows_(rows), columns_(columns), lateWrap_(lateWrap), textKind_(text), cells_(rows * columns) {}

  const Shown& at(int row, int column) const { return cells_[(row - 1) * columns_ + column - 1]; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorStyle() const { return cursorStyle_; }
  bool keypad() const { return keypad_; }
  const Shown& pen() const { return pen_; }
  int clears() const { return clears_; }
  const std::string& text() const { return text_; }
  bool lineDrawing() const { return shifted_ ? g1LineDrawing_ : g0LineDrawing_; }

  void feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = escape(bytes, i);
      } else if (b == 0x0f || b == 0x0e) {  // SI (part of some sgr0 strings) and SO
        shifted_ = b == 0x0e;
        ++i;
      } else if (b < 0x20 || b == 0x7f) {
        ADD_FAILURE() << "control byte " << int(b) << " in text at offset " << i;
        ++i;
      } else {
        i = glyph(bytes, i);
      }
    }
  }

 private:
  std::size_t escape(std::string_view s, std::size_t i) {
    if (i + 1 >= s.size()) {
      ADD_FAILURE() << "Esc at the end of a write";
      return s.size();
    }
    const char kind = s[i + 1];
    if ((kind == '(' || kind == ')') && i + 2 < s.size()) {  // character set designation
      (kind == '(' ? g0LineDrawing_ : g1LineDrawing_) = s[i + 2] == '0';
      return i + 3;
    }
    if (kind == '=' || kind == '>') {
      keypad_ = kind == '=';
      return i + 2;
    }
    if (kind != '[') {
      ADD_FAILURE() << "unknown escape " << kind;
      return i + 2;
    }
    std::size_t j = i + 2;
    std::string params, middle;
    while (j < s.size() && s[j] >= 0x30 && s[j] <= 0x3f) params += s[j++];
    while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x2f) middle += s[j++];
    if (j >= s.size()) {
      ADD_FAILURE() << "control sequence cut off";
      return s.size();
    }
    control(params, middle, s[j]);
    return j + 1;
  }

  static std::vector<int> numbers(const std::string& params) {
    std::vector<int> out;
    std::string current;
    for (char c : params + ";") {
      if (c == ';') {
        out.push_back(current.empty() ? 0 : std::stoi(current));
        current.clear();
      } else {
        current += c;
      }
    }
    return out;
  }

  void control(const std::string& params, const std::string& middle, char final) {
    if (middle == " " && final == 'q') {
      cursorStyle_ = numbers(params)[0];
    } else if (!middle.empty()) {
      ADD_FAILURE() << "unknown control sequence " << params << middle << final;
    } else if (!params.empty() && params[0] == '?' && final == 'c') {
      // The Linux console's cursor shape, part of its civis and cnorm.
    } else if (params == "34" && (final == 'h' || final == 'l')) {
      // tmux's cursor mode, part of its cnorm and cvvis.
    } else if (!params.empty() && params[0] == '?') {
      for (int mode : numbers(params.substr(1))) {
        if (mode == 25) {
          cursorVisible_ = final == 'h';
        } else if (mode == 1) {
          keypad_ = final == 'h';
        } else if (mode != 12) {
          ADD_FAILURE() << "unknown private mode " << mode;
        }
      }
    } else if (final == 'H') {
      auto n = numbers(params);
      row_ = std::max(n[0], 1);
      column_ = n.size() > 1 ? std::max(n[1], 1) : 1;
      if (row_ > rows_ || column_ > columns_) ADD_FAILURE() << "cursor outside the terminal";
      pendingWrap_ = false;
    } else if (final == 'J') {
      // Both forms the entries use come right after the cursor went home.
      if (row_ != 1 || column_ != 1) ADD_FAILURE() << "clear away from the home position";
      for (auto& cell : cells_) cell = Shown{U' ', pen_.foreground, pen_.background};
      ++clears_;
    } else if (final == 'm') {
      sgr(numbers(params));
    } else {
      ADD_FAILURE() << "unknown control sequence " << params << final;
    }
  }

  void sgr(const std::vector<int>& n) {
    for (std::size_t k = 0; k < n.size(); ++k) {
      const int p = n[k];
      if (p == 0) {
        pen_ = Shown{};
      } else if (p == 10) {  // primary font
      } else if (p == 1) {
        pen_.bold = true;
      } else if (p == 5) {
        pen_.blink = true;
      } else if (p == 7) {
        pen_.reverse = true;
      } else if (p >= 30 && p <= 37) {
        pen_.foreground = p - 30;
      } else if (p >= 40 && p <= 47) {
        pen_.background = p - 40;
      } else if (p >= 90 && p <= 97) {
        pen_.foreground = p - 90 + 8;
      } else if ((p == 38 || p == 48) && k + 2 < n.size() && n[k + 1] == 5) {
        (p == 38 ? pen_.foreground : pen_.background) = n[k + 2];
        k += 2;
      } else {
        ADD_FAILURE() << "unknown SGR " << p;
      }
    }
  }

  // The VT100 line-drawing characters, and the arrows and block the Linux console adds.
  static char32_t lineDrawn(unsigned char b) {
    static const std::u32string letters = U"+,-.0`afgjklmnqtuvwxyz{}~";
    static const std::u32string shown = U"→←↑↓█◆▒°±┘┐┌└┼─├┤┴┬│≤≥π£·";
    const auto at = letters.find(b);
    if (at == std::u32string::npos) {
      ADD_FAILURE() << "no line-drawing character for " << b;
      return b;
    }
    return shown[at];
  }

  std::size_t glyph(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (textKind_ != Text::utf8 || lineDrawing()) {
      if (lead >= 0x80 && (textKind_ != Text::latin1 || lead < 0xA0 || lineDrawing())) {
        ADD_FAILURE() << "byte " << int(lead) << " is no character here, at offset " << i;
      }
      put(lineDrawing() ? lineDrawn(lead) : lead);
      text_ += s[i];
      return i + 1;
    }
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        ADD_FAILURE() << "broken UTF-8 at offset " << i;
        return i + 1;
      }
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    put(c);
    text_.append(s.substr(i, length));
    return i + length;
  }

  void put(char32_t c) {
    if (pendingWrap_) newLine();
    Shown& cell = cells_[(row_ - 1) * columns_ + column_ - 1];
    cell = pen_;
    cell.glyph = c;
    if (column_ < columns_) {
      ++column_;
    } else if (lateWrap_) {
      pendingWrap_ = true;
    } else {
      newLine();
    }
  }

  void newLine() {
    pendingWrap_ = false;
    column_ = 1;
    if (row_ < rows_) {
      ++row_;
    } else {
      ADD_FAILURE() << "the terminal scrolled";
    }
  }

  int rows_, columns_;
  bool lateWrap_;
  Text textKind_;
  bool g0LineDrawing_ = false, g1LineDrawing_ = false, shifted_ = false;
  std::vector<Shown> cells_;
  Shown pen_;
  int row_ = 1, column_ = 1;
  bool pendingWrap_ = false;
  bool cursorVisible_ = true;
  int cursorStyle_ = 0;
  bool keypad_ = false;
  int clears_ = 0;
  std::string text_;
};

// How a terminal shows the PC attributes, per kind of terminfo entry.
enum class Colours { many, eight, none };

Shown expected(Cell cell, Colours colours) {
  static constexpr int ansiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  Shown s;
  s.glyph = cp437ToUnicode(cell.ch);
  const int fg = cell.attr & 15, bg = (cell.attr >> 4) & 7;
  s.blink = (cell.attr & 128) != 0;
  if (colours == Colours::none) {
    s.reverse = bg != 0;
    s.bold = fg >= 8;
    return s;
  }
  s.foreground = ansiOf[fg & 7] + (fg >= 8 && colours == Colours::many ? 8 : 0);
  s.bold = fg >= 8 && colours == Colours::eight;
  s.background = ansiOf[bg];
  return s;
}

using Rig = test::PtyRig;

struct Check {
  Colours colours = Colours::many;
  int underlineStyle = 4;  // 0 where the terminal takes no cursor style
  bool cornerSkipped = false;
};

void expectShows(const Replay& replay, const ScreenBuffer& screen, const std::string& when,
                 Check check = {}) {
  int wrong = 0;
  for (int r = 1; r <= ScreenBuffer::rows; ++r) {
    for (int c = 1; c <= ScreenBuffer::columns; ++c) {
      if (check.cornerSkipped && r == 25 && c == 80) continue;
      const Shown want = expected(screen.cell(r, c), check.colours);
      if (replay.at(r, c) != want && ++wrong <= 3) {
        ADD_FAILURE() << when << ": cell " << r << "," << c << " shows " << replay.at(r, c)
                      << ", wanted " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << when;
  if (screen.cursorShape() == CursorShape::hidden) {
    EXPECT_FALSE(replay.cursorVisible()) << when;
  } else {
    EXPECT_TRUE(replay.cursorVisible()) << when;
    EXPECT_EQ(replay.cursorRow(), screen.cursorRow()) << when;
    EXPECT_EQ(replay.cursorColumn(), screen.cursorColumn()) << when;
    const int block = check.underlineStyle == 0 ? 0 : 2;
    EXPECT_EQ(replay.cursorStyle(),
              screen.cursorShape() == CursorShape::block ? block : check.underlineStyle)
        << when;
  }
}

using test::framedScreen;

// One round of changes as the screens make them: a few cells, a row filled, typing at
// the cursor, now and then many at once and a moved cursor.
void changeSome(ScreenBuffer& screen, std::mt19937& random) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
  const int edits = pick(0, 4) == 0 ? pick(20, 200) : pick(1, 6);
  for (int e = 0; e < edits; ++e) {
    const std::uint8_t ch = static_cast<std::uint8_t>(pick(0, 255));
    const std::uint8_t attr = static_cast<std::uint8_t>(pick(0, 3) == 0 ? pick(0, 255) : 0x1F);
    switch (pick(0, 3)) {
      case 0:
        screen.fillRow(pick(1, 25), ch, attr);
        break;
      case 1:  // typing: the glyph at the cursor, the cursor one further
        screen.put(ch, screen.cell(screen.cursorRow(), screen.cursorColumn()).attr);
        break;
      default:
        screen.cell(pick(1, 25), pick(1, 80)) = Cell{ch, attr};
    }
  }
  if (pick(0, 5) == 0) {
    screen.setCursor(pick(1, 25), pick(1, 80));
    screen.setCursorShape(static_cast<CursorShape>(pick(0, 2)));
  }
}

void expectSameCells(const Replay& replay, const Replay& full, const std::string& when) {
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(replay.at(r, c), full.at(r, c)) << when << ": " << r << "," << c;
  }
}

TEST(TtyOutput, ChangesOnlyOutputKeepsTheTerminalEqualToTheModel) {
  Rig rig("xterm-256color");
  Replay replay(25, 80, true);
  replay.feed(rig.output());
  std::mt19937 random(20240611);

  ScreenBuffer screen = framedScreen();
  rig.terminal().present(screen);
  replay.feed(rig.output());
  expectShows(replay, screen, "first screen");

  for (int round = 1; round <= 300; ++round) {
    changeSome(screen, random);
    rig.terminal().present(screen);
    replay.feed(rig.output());
    expectShows(replay, screen, "round " + std::to_string(round));
    if (HasFailure()) return;
  }
  EXPECT_EQ(replay.clears(), 1) << "no round needs more than the changed cells";

  // A fresh terminal drawing the final model from nothing shows the same.
  Rig fresh("xterm-256color");
  Replay full(25, 80, true);
  fresh.terminal().present(screen);
  full.feed(fresh.output());
  expectSameCells(replay, full, "the final model");
}

TEST(TtyOutput, ChangesOnlyOutputOnALatin1TerminalShowsWhatAFullRedrawShows) {
  // The line-drawing set switched on and off between cells and around attribute changes:
  // xterm's sgr0 ends it, tmux's shifts back to G0.
  for (const char* term : {"xterm-256color", "tmux-256color"}) {
    SCOPED_TRACE(term);
    Rig rig(term, 25, 80, "ISO-8859-1");
    Replay replay(25, 80, true, Text::latin1);
    std::mt19937 random(19850307);
    ScreenBuffer screen = framedScreen();
    for (int round = 1; round <= 100; ++round) {
      changeSome(screen, random);
      rig.terminal().present(screen);
      replay.feed(rig.output());
      if (round % 10 != 0) continue;
      Rig fresh(term, 25, 80, "ISO-8859-1");
      Replay full(25, 80, true, Text::latin1);
      fresh.terminal().present(screen);
      full.feed(fresh.output());
      expectSameCells(replay, full, "round " + std::to_string(round));
      if (HasFailure()) return;
    }
    EXPECT_EQ(replay.clears(), 1);
  }
}

TEST(TtyOutput, PresentingAnUnchangedScreenWritesNothing) {
  Rig rig("xterm-256color");
  ScreenBuffer screen = framedScreen();
  screen.setCursorShape(CursorShape::underline);
  screen.setCursor(12, 20);
  rig.terminal().present(screen);
  EXPECT_FALSE(rig.output().empty());
  rig.terminal().present(screen);
  EXPECT_EQ(rig.output(), "");
}

TEST(TtyOutput, EveryByteShowsItsGlyphAndNoneIsSentAsAControlByte) {
  struct Kind {
    const char* term;
    bool lateWrap;
    Check check;
  };
  // ansi has auto-margins without the late wrap, so its bottom right cell would scroll;
  // vt100 has no colours and its padding must not end up on the screen.
  for (const Kind& kind : {Kind{"xterm-256color", true, {Colours::many, 4, false}},
                           Kind{"xterm", true, {Colours::eight, 4, false}},
                           Kind{"ansi", false, {Colours::eight, 0, true}},
                           Kind{"vt100", true, {Colours::none, 0, false}}}) {
    SCOPED_TRACE(kind.term);
    Rig rig(kind.term);
    Replay replay(25, 80, kind.lateWrap);
    ScreenBuffer screen;
    for (int b = 0; b < 256; ++b) {
      // Every byte, and across rows 5 to 20 every attribute once.
      screen.cell(1 + b / 80, 1 + b % 80) = Cell{static_cast<std::uint8_t>(b), 7};
      screen.cell(5 + b / 16, 1 + b % 16 * 5) =
          Cell{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(b)};
    }
    screen.setCursor(22, 3);
    screen.setCursorShape(CursorShape::underline);
    rig.terminal().present(screen);
    replay.feed(rig.output());
    expectShows(replay, screen, kind.term, kind.check);
  }
}

TEST(TtyOutput, BottomRightCellIsSkippedOnlyWhereItWouldScroll) {
  for (const char* term : {"ansi", "xterm"}) {
    SCOPED_TRACE(term);
    Rig rig(term);
    Replay replay(25, 80, std::string_view(term) != "ansi");
    ScreenBuffer screen;
    screen.cell(25, 79) = Cell{'y', 7};
    screen.cell(25, 80) = Cell{'z', 7};
    rig.terminal().present(screen);
    replay.feed(rig.output());
    EXPECT_EQ(replay.at(25, 79).glyph, U'y');
    EXPECT_EQ(replay.at(25, 80).glyph, std::string_view(term) == "ansi" ? U' ' : U'z');
  }
}

TEST(TtyOutput, SmallTerminalGetsANoticeUntilEnlargedThenTheWholeScreen) {
  Rig rig("xterm-256color", 24, 80);
  ScreenBuffer screen = framedScreen();
  rig.terminal().present(screen);
  std::string notice = rig.output();
  EXPECT_NE(notice.find("TANVEL needs 80x25; this terminal is 80x24. Please enlarge it."),
            std::string::npos);
  EXPECT_EQ(notice.find("SERVICE LOG"), std::string::npos);

  // Still too small after another resize: the notice again, with the new size.
  winsize narrow{30, 60, 0, 0};
  ::ioctl(rig.master(), TIOCSWINSZ, &narrow);
  ::raise(SIGWINCH);
  EXPECT_EQ(rig.terminal().readKey(false), "");
  std::string second = rig.output();
  EXPECT_NE(second.find("TANVEL needs 80x25;"), std::string::npos);
  EXPECT_NE(second.find("this terminal is 60x30."), std::string::npos);

  winsize enough{25, 80, 0, 0};
  ::ioctl(rig.master(), TIOCSWINSZ, &enough);
  ::raise(SIGWINCH);
  EXPECT_EQ(rig.terminal().readKey(false), "");
  Replay replay(25, 80, true);
  replay.feed(rig.output());
  EXPECT_EQ(replay.clears(), 1);
  expectShows(replay, screen, "after enlarging");
}

TEST(TtyOutput, AnyResizeRedrawsEverythingAfterAClear) {
  Rig rig("xterm-256color");
  ScreenBuffer screen = framedScreen();
  rig.terminal().present(screen);
  rig.output();
  winsize wider{30, 100, 0, 0};
  ::ioctl(rig.master(), TIOCSWINSZ, &wider);
  ::raise(SIGWINCH);
  rig.terminal().pause(1);
  Replay replay(30, 100, true);
  replay.feed(rig.output());
  EXPECT_EQ(replay.clears(), 1);
  expectShows(replay, screen, "after widening");
  EXPECT_EQ(replay.at(1, 81).glyph, U' ');
}

TEST(TtyOutput, RestoreLeavesTheScreenAndPutsTheCursorWhereTheModelHasIt) {
  Rig rig("xterm-256color");
  Replay replay(25, 80, true);
  replay.feed(rig.output());
  EXPECT_TRUE(replay.keypad());
  EXPECT_FALSE(replay.cursorVisible());

  ScreenBuffer screen = framedScreen();
  screen.setCursor(24, 1);
  screen.setCursorShape(CursorShape::block);
  rig.terminal().present(screen);
  rig.terminal().restore();
  replay.feed(rig.output());
  EXPECT_EQ(replay.clears(), 1) << "restore clears nothing";
  EXPECT_EQ(replay.at(1, 1).glyph, U'╔');
  EXPECT_EQ(replay.at(1, 34).glyph, U' ');
  EXPECT_EQ(replay.at(1, 35).glyph, U'S');
  EXPECT_EQ(replay.pen(), Shown{});
  EXPECT_TRUE(replay.cursorVisible());
  EXPECT_EQ(replay.cursorStyle(), 0);
  EXPECT_FALSE(replay.keypad());
  EXPECT_EQ(replay.cursorRow(), 24);
  EXPECT_EQ(replay.cursorColumn(), 1);

  rig.terminal().restore();
  rig.terminal().present(screen);
  EXPECT_EQ(rig.output(), "") << "a second restore, or a present after it, writes nothing";
}

void text(ScreenBuffer& screen, int row, int column, std::string_view cp437) {
  for (char c : cp437) screen.cell(row, column++) = Cell{static_cast<std::uint8_t>(c), 7};
}

std::u32string shownRow(const Replay& replay, int row, int column, std::size_t length) {
  std::u32string out;
  for (std::size_t i = 0; i < length; ++i) out += replay.at(row, column + static_cast<int>(i)).glyph;
  return out;
}

TEST(TtyOutput, ALatin1TerminalShowsItsOwnLettersAndTheFramesFromItsLineDrawingSet) {
  // xterm designates the line-drawing set into G0 and its sgr0 ends it; tmux and the
  // Linux console shift it in from G1.
  for (const char* term : {"xterm-256color", "tmux-256color", "linux"}) {
    SCOPED_TRACE(term);
    Rig rig(term, 25, 80, "ISO-8859-1");
    Replay replay(25, 80, true, Text::latin1);
    ScreenBuffer screen = framedScreen();
    text(screen, 5, 3, "Citro\x89n Caf\x82 \xfb");
    screen.setCursor(24, 1);
    screen.setCursorShape(CursorShape::underline);
    rig.terminal().present(screen);
    replay.feed(rig.output());
    EXPECT_EQ(shownRow(replay, 1, 1, 3), U"┌──");
    EXPECT_EQ(shownRow(replay, 1, 32, 17), U"── SERVICE LOG ──");
    EXPECT_EQ(shownRow(replay, 1, 80, 1), U"┐");
    EXPECT_EQ(shownRow(replay, 2, 1, 1), U"│");
    EXPECT_EQ(shownRow(replay, 23, 1, 2), U"└─");
    EXPECT_EQ(shownRow(replay, 23, 80, 1), U"┘");
    EXPECT_EQ(shownRow(replay, 5, 3, 14), U"Citroën Café v");

    // A typed character changes one cell; what the shell gets back is plain text.
    screen.cell(5, 9) = Cell{205, 7};
    rig.terminal().present(screen);
    replay.feed(rig.output());
    EXPECT_EQ(shownRow(replay, 5, 8, 3), U"ë─ ");
    rig.terminal().restore();
    replay.feed(rig.output());
    EXPECT_FALSE(replay.lineDrawing());
  }
}

TEST(TtyOutput, AnAsciiTerminalGetsOnlyAsciiBytes) {
  // LANG=C; ansi's line-drawing set would send PC bytes, so it gets stand-ins.
  for (const char* term : {"linux", "vt100", "ansi"}) {
    SCOPED_TRACE(term);
    Rig rig(term, 25, 80, "ANSI_X3.4-1968");
    Replay replay(25, 80, std::string_view(term) != "ansi", Text::ascii);
    ScreenBuffer screen;
    for (int b = 0; b < 256; ++b) {
      screen.cell(1 + b / 80, 1 + b % 80) = Cell{static_cast<std::uint8_t>(b), 7};
    }
    text(screen, 10, 1, "Citro\x89n");
    rig.terminal().present(screen);
    rig.terminal().restore();
    const std::string bytes = rig.output();
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }));
    replay.feed(bytes);
    EXPECT_EQ(shownRow(replay, 10, 1, 7), U"Citroen");
    EXPECT_EQ(replay.at(3, 42).glyph, std::string_view(term) == "ansi" ? U'+' : U'┌') << "╔";
  }
}

TEST(TtyOutput, BellRingsOnceForKeysRefusedInQuickSuccession) {
  Rig rig("xterm-256color");
  rig.output();
  rig.terminal().sound(Sound::refusal);
  rig.terminal().sound(Sound::beep);
  rig.terminal().sound(Sound::refusal);
  EXPECT_EQ(rig.output(), "\a");
  rig.terminal().pause(200);
  rig.terminal().sound(Sound::beep);
  EXPECT_EQ(rig.output(), "\a");
}

}  // namespace
}  // namespace tanvel
