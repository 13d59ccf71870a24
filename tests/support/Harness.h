#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "data/LogRecord.h"
#include "support/ScriptedTerminal.h"

namespace tanvel::test {

// A fresh data folder that is the current directory while it lives.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  void write(const std::string& name, std::string_view bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  std::vector<std::string> names() const;  // sorted

 private:
  std::string path_;
  std::string previous_;
};

// Runs of n blanks or n zero bytes.
std::string blanks(int n);
std::string zeros(int n);
// The text cut or filled out with blanks to the width.
std::string padded(std::string_view text, int width);

// Every regular file of a folder by name, with its bytes (links followed).
using Files = std::map<std::string, std::string>;
Files filesIn(const std::string& folder);

// Slot n and record k of a file's bytes as the program reads them: zero bytes past the end.
std::string slotOf(const std::string& file, int n);
LogRecord recordOf(const std::string& file, int k);
// The file after `bytes` were written at `offset`: zero bytes fill any gap.
std::string written(std::string file, std::size_t offset, std::string_view bytes);
// The directory after slot n was written: the 128-byte blocks that hold it are read
// (zero past the end) and written back whole.
std::string withSlot(const std::string& file, int n, std::string_view slot);

// The presets file of ten entries, each between double quotes with CR LF.
std::string presetsFile(const std::array<std::string, 10>& entries);
// Ten empty presets: the smallest file the program starts with.
std::string emptyPresetsFile();

// A 68-byte directory slot: number field, name and last-entry field, each filled out
// with blanks.
std::string slotBytes(int n, std::string_view name, std::string_view lastEntry);
// The slot with the date as its last entry, as a record added to its log stamps it.
std::string stamped(const std::string& slot, std::string_view date);
// A directory file holding the given slots from slot 1 on, padded with zeros to a
// multiple of 128 as the program writes it.
std::string directoryFile(const std::vector<std::string>& slots);

// A 128-byte record as the program writes it (bytes 67 to 127 zero).
std::string recordBytes(float mileage, std::string_view date, std::string_view service, float cost);

// Log 1 on disk: a directory of the one slot and a record file of these records.
void writeLog(const TempFolder& folder, const std::vector<std::string>& records,
              const std::string& slot = slotBytes(1, "Blue van", "03-07-1985"));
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
