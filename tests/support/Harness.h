// AppRun: the whole program on a scripted terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/App.h"
#include "support/DataFiles.h"
#include "support/ScriptedTerminal.h"

// The whole program on a scripted terminal, for the screen tests.
namespace tanvel::test {

// The directory open with slot n read and that log's record file open, as the log view
// leaves them for the utilities.
void openLogFiles(Session& session, int n = 1);

// The program on a scripted terminal and an in-memory printer.
struct AppRun {
  ScriptedTerminal terminal;
  MemoryPrinter printer;
  Console console{terminal, printer};
  Session session{console};
  int status = -1;
  bool scriptEnded = false;

  // Runs the program until it ends or the script runs out; returns the exit status,
  // or -1 when the script ran out.
  int run();
  // Runs the program from its start, the keys typed after the notice; as run, it goes on
  // until the program ends or the script runs out.
  AppRun& start(std::string_view keys);
  // The same with log n selected on the main screen before the keys.
  AppRun& view(int log, std::string_view keys);
  // Runs one step of the screen loop.
  Screen step(Screen screen) { return tanvel::step(session, screen); }

  const ScreenBuffer& screen() const { return console.screen(); }
  // A row as it shows: a zero byte is a blank cell.
  std::string row(int r) const {
    std::string text = screen().rowText(r);
    for (char& c : text) c = c == '\0' ? ' ' : c;
    return text;
  }
  // A row's bytes as the model holds them.
  std::string bytes(int r) const { return screen().rowText(r); }
  // A row's text from a column on, `length` characters.
  std::string text(int r, int column, int length) const {
    return row(r).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }
  std::uint8_t attr(int r, int column) const { return screen().cell(r, column).attr; }
  // All 25 rows, numbered, untrimmed, with the cursor and the attributes that are not
  // normal marked under their rows; for readable failure messages.
  std::string snapshot() const;
};

// The bytes of `count` cells from a row and column on, as the model holds them.
std::string cellsOf(const AppRun& app, int row, int column, std::size_t count);
// Whether one of the pauses showed the no-log message of the log-number prompt.
bool noLogMessageShown(const AppRun& app);

// The keys that pass the start-up notice and reach the main screen.
inline constexpr std::string_view passNotice = " ";

}  // namespace tanvel::test
