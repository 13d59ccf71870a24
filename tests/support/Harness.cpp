// The program on a scripted terminal, and rows as a test report shows them.
#include "support/Harness.h"

#include <sstream>

namespace tanvel::test {

void openLogFiles(Session& session, int n) {
  session.directory.open();
  session.currentEntry = session.directory.readSlot(n);
  session.records.open(session.currentEntry.number());
}

std::string cellsOf(const AppRun& app, int row, int column, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    out += static_cast<char>(app.screen().cell(row, column + static_cast<int>(i)).ch);
  }
  return out;
}

bool noLogMessageShown(const AppRun& app) {
  for (const ScreenBuffer& screen : app.terminal.pauseScreens) {
    if (screen.rowText(23).substr(9, 45) == "--> NO LOG FOR THAT LOG NUMBER ! Try again...") return true;
  }
  return false;
}

int AppRun::run() {
  try {
    status = runProgram(session);
  } catch (const ScriptEnded&) {
    scriptEnded = true;
    status = -1;
  }
  return status;
}

AppRun& AppRun::start(std::string_view keys) {
  terminal.type(passNotice).type(keys);
  run();
  return *this;
}

AppRun& AppRun::view(int log, std::string_view keys) {
  return start("M" + std::to_string(log) + "\r" + std::string(keys));
}

namespace {
// What a row looks like in a test report: printable ASCII as itself, the glyphs the
// screens use as their usual look-alikes, anything else as a middle dot.
std::string readable(std::uint8_t ch) {
  if (ch >= 32 && ch < 127) return std::string(1, static_cast<char>(ch));
  switch (ch) {
    case 0: return " ";
    case 201: return "╔";
    case 205: return "═";
    case 187: return "╗";
    case 186: return "║";
    case 200: return "╚";
    case 188: return "╝";
    case 204: return "╠";
    case 185: return "╣";
    case 22: return "▬";
    case 24: return "↑";
    case 27: return "←";
    case 251: return "√";
    default: return "·";
  }
}
}  // namespace

std::string AppRun::snapshot() const {
  std::ostringstream out;
  const ScreenBuffer& s = screen();
  out << "cursor at row " << s.cursorRow() << ", column " << s.cursorColumn() << "\n";
  for (int r = 1; r <= ScreenBuffer::rows; ++r) {
    out << (r < 10 ? "0" : "") << r << "|";
    std::string marks;
    bool any = false;
    for (int c = 1; c <= ScreenBuffer::columns; ++c) {
      out << readable(s.cell(r, c).ch);
      std::uint8_t a = s.cell(r, c).attr;
      char mark = a == 7 ? ' ' : a == 112 ? 'r' : a == 135 ? 'b' : '?';
      any = any || mark != ' ';
      marks += (r == s.cursorRow() && c == s.cursorColumn()) ? '^' : mark;
    }
    out << "|\n";
    if (any || r == s.cursorRow()) out << "  |" << marks << "|  (^ cursor, r reverse, b blink, ? other)\n";
  }
  return out.str();
}

}  // namespace tanvel::test
