// The console: entries, keys, number formats and the printer.
#include "console/Console.h"

#include <gtest/gtest.h>

#include "support/Expect.h"
#include "support/ScriptedTerminal.h"

namespace tanvel {
namespace {

using test::MemoryPrinter;
using test::ScriptedTerminal;

class ConsoleTest : public ::testing::Test {
 protected:
  ScriptedTerminal terminal;
  MemoryPrinter printer;
  Console console{terminal, printer};

  std::string row(int r) const { return console.screen().rowText(r); }
  std::string at(int r, int column, int length) const {
    return row(r).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }
  void expectCursor(int r, int c) const {
    EXPECT_EQ(console.cursorRow(), r);
    EXPECT_EQ(console.cursorColumn(), c);
  }
  void fill(char ch) {
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) const_cast<ScreenBuffer&>(console.screen()).cell(r, c).ch = static_cast<std::uint8_t>(ch);
    }
  }
};

TEST_F(ConsoleTest, LineFitMovesAnItemThatDoesNotFitToTheNextRow) {
  console.moveCursor(3, 75);
  console.writeText("0123456789");
  EXPECT_EQ(at(4, 1, 10), "0123456789");
  EXPECT_EQ(at(3, 75, 6), "      ");
  expectCursor(4, 11);

  console.moveCursor(6, 71);
  console.writeText("0123456789");
  EXPECT_EQ(at(6, 71, 10), "0123456789");
  expectCursor(7, 1);

  // A number counts its trailing blank: " 7 " needs three columns.
  console.moveCursor(9, 79);
  console.writeNumber(7);
  EXPECT_EQ(at(10, 1, 3), " 7 ");
}

TEST_F(ConsoleTest, AnItemLongerThanTheRowWrapsFromColumnOne) {
  console.moveCursor(2, 1);
  console.writeText(std::string(100, 'x'));
  EXPECT_EQ(row(2), std::string(80, 'x'));
  EXPECT_EQ(at(3, 1, 21), std::string(20, 'x') + " ");
  expectCursor(3, 21);
}

TEST_F(ConsoleTest, CountedBlankRunsWrapOverRowEnds) {
  fill('#');
  struct Case {
    int count;
    int endRow, endColumn;
  } cases[] = {{79, 21, 80}, {80, 22, 1}, {159, 22, 80}, {239, 23, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    fill('#');
    console.moveCursor(21, 1);
    console.writeBlanks(c.count);
    expectCursor(c.endRow, c.endColumn);
    int blanked = 0;
    for (int r = 21; r <= 24; ++r) {
      for (char ch : row(r)) blanked += ch == ' ';
    }
    EXPECT_EQ(blanked, c.count);
  }
  // 159 blanks then a line end: column 80 of row 22 keeps its character.
  fill('#');
  console.moveCursor(21, 1);
  console.writeBlanks(159);
  console.endLine();
  EXPECT_EQ(at(22, 80, 1), "#");
  expectCursor(23, 1);
}

TEST_F(ConsoleTest, ALineEndOnRow24ScrollsRowsOneTo24AndKeepsRow25) {
  console.bindKey(1, "Oil change");
  console.showKeyLine(true);
  console.moveCursor(1, 1);
  console.writeText("first");
  console.moveCursor(24, 1);
  console.writeText("last");
  std::string keyLine = row(25);
  console.endLine();
  EXPECT_EQ(at(23, 1, 4), "last");
  EXPECT_EQ(row(24), std::string(80, ' '));
  EXPECT_NE(at(1, 1, 5), "first");
  EXPECT_EQ(row(25), keyLine);
  expectCursor(24, 1);
  // Filling column 80 of row 24 scrolls at once.
  console.moveCursor(24, 80);
  console.writeText("z");
  EXPECT_EQ(at(23, 80, 1), "z");
  expectCursor(24, 1);
}

TEST_F(ConsoleTest, PrintZonesStartAtColumns15To57) {
  struct Case {
    int from;
    int to;
  } cases[] = {{1, 15}, {14, 15}, {15, 29}, {24, 29}, {43, 57}, {56, 57}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    console.moveCursor(5, c.from);
    console.nextZone();
    expectCursor(5, c.to);
  }
  console.moveCursor(5, 57);
  console.nextZone();
  expectCursor(6, 1);
  console.moveCursor(5, 70);
  console.nextZone();
  expectCursor(6, 1);
}

TEST_F(ConsoleTest, ControlCharactersInText) {
  console.moveCursor(2, 3);
  console.writeText("a\tb");
  EXPECT_EQ(at(2, 3, 8), "a     b ");  // the tab fills up to column 9
  console.moveCursor(4, 5);
  console.writeText("x\ry");
  EXPECT_EQ(at(5, 1, 1), "y");
  console.writeText("\x07");
  EXPECT_EQ(terminal.sounds.size(), 1u);
  console.moveCursor(6, 10);
  console.writeText(std::string("\x1d\x1d", 2) + "L" + "\x1c" + "R");
  EXPECT_EQ(at(6, 8, 3), "L R");
  console.moveCursor(7, 1);
  console.writeText("\x1d");
  expectCursor(6, 80);
  console.moveCursor(1, 1);
  console.writeText("\x1d");
  expectCursor(1, 1);
  console.writeText(std::string(1, '\0') + "\x0c");
  EXPECT_EQ(row(6), std::string(80, ' '));
  expectCursor(1, 1);
}

TEST_F(ConsoleTest, StoredDataIsWrittenAsGlyphs) {
  console.moveCursor(3, 1);
  console.writeData(std::string("a\rb\x0c", 4) + std::string(1, '\0'));
  EXPECT_EQ(console.screen().cell(3, 2).ch, 13);
  EXPECT_EQ(console.screen().cell(3, 4).ch, 12);
  EXPECT_EQ(console.screen().cell(3, 5).ch, 0);
  expectCursor(3, 6);
}

TEST_F(ConsoleTest, ColoursMakeTheAttributeByte) {
  console.setColour(0, 7);
  EXPECT_EQ(console.attribute(), 112);
  console.setColour(23, 0);
  EXPECT_EQ(console.attribute(), 135);
  console.setColour(7);
  EXPECT_EQ(console.attribute(), 7);
  console.setColour(4, 9);
  EXPECT_EQ(console.attribute(), 16 * 1 + 4);
  console.setColour(2);  // the background stays
  EXPECT_EQ(console.attribute(), 16 + 2);
  EXPECT_FAILURE(5, console.setColour(32));
  EXPECT_FAILURE(5, console.setColour(7, 16));
  EXPECT_FAILURE(5, console.setColour(-1));
}

TEST_F(ConsoleTest, MoveCursorChecksItsRange) {
  console.moveCursor(25, 80);
  expectCursor(25, 80);
  console.moveCursor(std::nullopt, 5);
  expectCursor(25, 5);
  EXPECT_FAILURE(5, console.moveCursor(0, 1));
  EXPECT_FAILURE(5, console.moveCursor(1, 81));
  console.showKeyLine(true);
  EXPECT_FAILURE(5, console.moveCursor(25, 1));
}

TEST_F(ConsoleTest, FramesDrawTheirBoxesAndLeaveTheCursor) {
  console.drawFrame();
  EXPECT_EQ(row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(row(21), "\xC8" + std::string(78, '\xCD') + "\xBC");
  for (int r = 2; r <= 20; ++r) EXPECT_EQ(row(r), "\xBA" + std::string(78, ' ') + "\xBA");
  expectCursor(23, 1);
  console.clearScreen();
  console.drawTitleBox();
  EXPECT_EQ(row(2), "\xBA" + std::string(78, ' ') + "\xBA");
  EXPECT_EQ(row(3), "\xC8" + std::string(78, '\xCD') + "\xBC");
  expectCursor(5, 1);
}

TEST_F(ConsoleTest, KeyLineShowsDigitsAndTheFirstSixCharacters) {
  console.bindKey(1, "Oil change");
  console.bindKey(10, "Tune\rup");
  console.bindKey(2, std::string(20, 'k'));
  EXPECT_EQ(console.keyText(2), std::string(15, 'k'));
  EXPECT_EQ(row(25), std::string(80, ' '));  // hidden
  console.showKeyLine(true);
  EXPECT_EQ(at(25, 1, 8), "1Oil ch ");
  EXPECT_EQ(at(25, 9, 8), "2kkkkkk ");
  EXPECT_EQ(at(25, 17, 8), "3       ");
  EXPECT_EQ(at(25, 73, 8), "0Tune\x1bu ");
  EXPECT_EQ(console.screen().cell(25, 1).attr, 7);
  EXPECT_EQ(console.screen().cell(25, 2).attr, 112);
  EXPECT_EQ(console.screen().cell(25, 8).attr, 7);
  console.clearScreen();
  EXPECT_EQ(at(25, 1, 8), "1Oil ch ");
  console.bindKey(1, "");
  EXPECT_EQ(at(25, 1, 8), "1       ");
  console.showKeyLine(false);
  EXPECT_EQ(row(25), std::string(80, ' '));
  EXPECT_FAILURE(5, console.bindKey(11, "x"));
  EXPECT_FAILURE(5, console.bindKey(0, "x"));
}

TEST_F(ConsoleTest, FunctionKeysDeliverTheirTextAsSuccessiveKeys) {
  console.bindKey(1, "Oil change!");
  terminal.press(keys::f(1)).press(keys::f(2)).type("x");
  std::string got;
  for (int i = 0; i < 11; ++i) got += console.waitKey();
  EXPECT_EQ(got, "Oil change!");
  EXPECT_EQ(console.waitKey(), keys::f(2));  // no text: the two-character code
  EXPECT_EQ(console.waitKey(), "x");
  EXPECT_EQ(console.pollKey(), "");
  // Ctrl+Break empties the queue.
  terminal.press(keys::f(1)).press(keys::ctrlBreak);
  EXPECT_EQ(console.waitKey(), "O");
  for (int i = 0; i < 10; ++i) console.waitKey();
  EXPECT_EQ(console.waitKey(), keys::ctrlBreak);
}

// ---- entries

TEST_F(ConsoleTest, NumberEntryAsksAgainOnTextItCannotRead) {
  terminal.type("12a\r").type("1 000\r");
  console.moveCursor(22, 1);
  EXPECT_EQ(console.enterNumber("Cost", true), 1000);
  // The second prompt stood on row 24; the line end after it scrolled rows 1 to 24.
  EXPECT_EQ(at(21, 1, 9), "Cost? 12a");
  EXPECT_EQ(at(22, 1, 16), "?Redo from start");
  EXPECT_EQ(at(23, 1, 11), "Cost? 1 000");
  expectCursor(24, 1);
}

TEST_F(ConsoleTest, NumberEntryReportsOverflowThenAsksAgain) {
  terminal.type("1E39\r\r");
  console.moveCursor(5, 1);
  EXPECT_EQ(console.enterNumber("", false), 0);
  EXPECT_EQ(at(6, 1, 8), "Overflow");
  EXPECT_EQ(at(7, 1, 16), "?Redo from start");
}

TEST_F(ConsoleTest, TextEntryTakesOneItem) {
  terminal.type("Oil, filter\r").type("\"Oil, filter\"\r");
  console.moveCursor(10, 1);
  EXPECT_EQ(console.enterText("Service", false), "Oil, filter");
  EXPECT_EQ(at(11, 1, 16), "?Redo from start");
  terminal.type("   Oil   \r");
  EXPECT_EQ(console.enterText("", false), "Oil");
}

TEST_F(ConsoleTest, LineEntryKeepsTheLineExactly) {
  terminal.type("  a, \"b\" , \r");
  console.moveCursor(10, 1);
  EXPECT_EQ(console.enterLine(">"), "  a, \"b\" , ");
  expectCursor(11, 1);
}

TEST_F(ConsoleTest, LineEditorKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::string line;
  } cases[] = {
      {"overwrite after left", {"a", "b", "c", keys::left, keys::left, "X"}, "aXc"},
      {"insert", {"a", "c", keys::left, keys::insert, "b"}, "abc"},
      {"insert off after left", {"a", "c", keys::insert, keys::left, "b"}, "ab"},
      {"backspace", {"a", "b", "c", keys::backspace}, "ab"},
      {"backspace in the middle", {"a", "b", "c", keys::left, keys::backspace}, "ac"},
      {"backspace at start", {keys::backspace, "a"}, "a"},
      {"del", {"a", "b", "c", keys::left, keys::left, keys::del}, "ac"},
      {"del at end", {"a", keys::del}, "a"},
      {"end", {"a", "b", keys::left, keys::left, keys::end, "c"}, "abc"},
      {"right stops at end", {"a", keys::right, keys::right, "b"}, "ab"},
      {"ctrl end", {"a", "b", "c", keys::left, keys::left, keys::ctrlEnd}, "a"},
      {"esc", {"a", "b", keys::esc, "c"}, "c"},
      {"tab to column 9", {"a", keys::tab, "b"}, "a       b"},
      {"refused keys", {"a", keys::home, keys::up, keys::down, keys::ctrlLeft, keys::ctrlRight,
                        keys::ctrlHome, keys::f(3), keys::pageUp, "b"}, "ab"},
      {"control characters are typed", {"\x01", "z"}, "\x01z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& k : c.keys) terminal.press(k);
    terminal.press(keys::enter);
    console.moveCursor(5, 1);
    EXPECT_EQ(console.enterLine(""), c.line);
  }
  EXPECT_EQ(std::count(terminal.sounds.begin(), terminal.sounds.end(), Sound::refusal), 8);
}

TEST_F(ConsoleTest, LineEditorShowsTheLineAndTheCursorShape) {
  console.moveCursor(5, 3);
  terminal.type("abc").press(keys::left).press(keys::backspace);
  try {
    console.enterLine("");
  } catch (const test::ScriptEnded&) {
  }
  EXPECT_EQ(at(5, 3, 4), "ac  ");
  expectCursor(5, 4);
  EXPECT_EQ(console.screen().cursorShape(), CursorShape::underline);
  terminal.press(keys::insert);
  try {
    console.enterLine("");
  } catch (const test::ScriptEnded&) {
  }
  EXPECT_EQ(console.screen().cursorShape(), CursorShape::block);
}

TEST_F(ConsoleTest, LineEditorRunsOverRowsAndScrollsPastRow24) {
  console.moveCursor(24, 70);
  for (int i = 0; i < 30; ++i) terminal.type(std::string(1, static_cast<char>('a' + i % 26)));
  terminal.press(keys::enter);
  std::string line = console.enterLine("");
  EXPECT_EQ(line.size(), 30u);
  // Typing into column 80 of row 24 scrolled once, Enter on row 24 once more.
  EXPECT_EQ(at(22, 70, 11), line.substr(0, 11));
  EXPECT_EQ(at(23, 1, 19), line.substr(11));
  expectCursor(24, 1);
}

TEST_F(ConsoleTest, LineEditorHoldsAtMost255Characters) {
  console.moveCursor(1, 1);
  terminal.type(std::string(256, 'q')).press(keys::enter);
  EXPECT_EQ(console.enterLine("").size(), 255u);
  EXPECT_EQ(std::count(terminal.sounds.begin(), terminal.sounds.end(), Sound::refusal), 1);
}

TEST_F(ConsoleTest, FunctionKeyTextIsTypedIntoTheLine) {
  console.bindKey(1, "Oil change");
  terminal.type("[").press(keys::f(1)).type("]\r");
  console.moveCursor(3, 1);
  EXPECT_EQ(console.enterLine(""), "[Oil change]");
}

TEST_F(ConsoleTest, CtrlBreakAbandonsAnEntry) {
  terminal.type("12").press(keys::ctrlBreak);
  console.moveCursor(3, 1);
  EXPECT_THROW(console.enterNumber("", false), Break);
  // A character 3 in a function-key text is only a character.
  console.bindKey(2, "a\x03b");
  terminal.press(keys::f(2)).press(keys::enter);
  EXPECT_EQ(console.enterLine(""), "a\x03b");
}

TEST_F(ConsoleTest, DateTextAndPauses) {
  terminal.date = {1985, 3, 7};
  EXPECT_EQ(console.dateText(), "03-07-1985");
  terminal.date = {2026, 12, 22};
  EXPECT_EQ(console.dateText(), "12-22-2026");
  console.shortPause();
  console.longPause();
  ASSERT_EQ(terminal.pauses.size(), 2u);
  EXPECT_EQ(terminal.pauses[1], 3 * terminal.pauses[0]);
}

TEST_F(ConsoleTest, PrinterLineFitAndWidth) {
  console.printerText(std::string(85, 'p'));
  EXPECT_EQ(printer.all(), std::string(80, 'p') + "\r\n" + std::string(5, 'p'));
  printer.current.clear();
  console.printerText(std::string(76, 'q'));  // 5 + 76 > 80: a line end first
  EXPECT_EQ(printer.all(), "\r\n" + std::string(76, 'q'));
  printer.current.clear();
  console.printerEndLine();
  console.printerSpaces(83);
  console.printerFormatted("####", 7);
  EXPECT_EQ(printer.all(), "\r\n   " + std::string("   7"));
}

TEST_F(ConsoleTest, StoredControlBytesTakeAColumnOnThePrinterLineLikeAnyGlyph) {
  console.printerText("\r" + std::string(79, 'x') + "y");
  console.printerText(std::string(80, '\x1b'));  // 1 + 80 > 80: a line end first
  EXPECT_EQ(printer.all(), "\r" + std::string(79, 'x') + "\r\ny\r\n" + std::string(80, '\x1b') + "\r\n");
}

TEST_F(ConsoleTest, FatalReportWritesTheMessageWithItsPosition) {
  console.showKeyLine(true);
  console.moveCursor(15, 1);
  console.fatalReport(53, "loadPresets");
  EXPECT_EQ(at(16, 1, 29), "File not found in loadPresets");
  expectCursor(18, 1);
  EXPECT_FALSE(console.keyLineShown());
  console.moveCursor(1, 1);
  console.fatalReport(99, "x");
  EXPECT_EQ(at(2, 1, 17), "Unprintable error");
  console.moveCursor(5, 1);
  console.breakReport("promptLogNumber");
  EXPECT_EQ(at(6, 1, 26), "*Break* in promptLogNumber");
}

}  // namespace
}  // namespace tanvel
