// Context, the set-up flags, the bound command and the forecast's inputs every command takes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Folder.h"
#include "cli/Messages.h"
#include "core/Date.h"
#include "data/DirectoryEntry.h"
#include "data/DirectoryFile.h"
#include "data/PresetTable.h"
#include "data/RecordFile.h"
#include "data/DataFolderLock.h"
#include "core/LogUnits.h"
#include "models/Forecast.h"

namespace CLI {
class App;
}

// What every command of the command line is made of: its line in the table
// (cli/CommandTable.h), and a file of its own under cli/commands/ with its options
// struct, its addOptions and its run. The set-up a table line asks for is done before
// the run, and its failures are said as every command says them.
namespace tanvel {

// The set-up of a table line, or-ed together. Each implies what it needs: needsLog
// the directory, the directory the folder.
enum Setup : unsigned {
  noSetup = 0,
  // -C/--dir FOLDER (also before the command: tanvel -C FOLDER COMMAND): the data
  // folder is the current directory while the command runs; context.folder names it.
  needsFolder = 1u << 0,
  // context.directory open for reading (a folder without one has no logs).
  needsDirectory = 1u << 1,
  // --log N, required: the slot holds a log (else "no log N in FOLDER"); context.entry
  // is its slot and context.records its record file open for reading.
  needsLog = 1u << 2,
  // --log N, not required; when it is given, as needsLog. context.log is 0 otherwise.
  optionalLog = 1u << 3,
  // context.presets read from the folder's presets file.
  needsPresets = 1u << 4,
  // The folder's lock held until the command ends, so that no full-screen program
  // works on the folder meanwhile (refused while one does), and the locks of the folders
  // its record files' and directory's links lead into (DataFolderLock). For a command
  // that writes.
  takesLock = 1u << 5,
  // The command names the folder's sync conflict copies itself (tanvel check). Every
  // other command that enters a data folder names them in one line on context.err
  // before its output, and goes on.
  listsConflictCopies = 1u << 6,
};
constexpr Setup operator|(Setup a, Setup b) { return static_cast<Setup>(static_cast<unsigned>(a) | b); }

// The most an input may hold: many times the largest CSV of a full log (32,767
// records), so that /dev/zero behind a pipe ends as a refusal, not as all the memory.
inline constexpr std::size_t largestInput = std::size_t{64} << 20;

// What a command is given: the streams, today, its command line's -C and --log, and
// what its table line set up.
class Context {
 public:
  Context(std::ostream& output, std::ostream& errors, const Date& day, std::string name,
          std::optional<std::int64_t> seconds = std::nullopt);

  std::ostream& out;
  std::ostream& err;
  const Date today;
  // The moment an output is stamped with, in seconds since 1970-01-01 UTC: the one the
  // command line was given, else the clock's, read once. Today and this are the only
  // clock a command reads.
  std::int64_t now() const;
  // The command's name as typed: "export csv".
  const std::string command;
  // Every command and option of the command line, as CLI11 holds them once all are
  // made (for completion; a run makes only its own command's options).
  std::function<const CLI::App*()> commandTree;

  // From the command line: -C/--dir as given (needsFolder), --log's number (0 when
  // not given).
  std::string dir = ".";
  int log = 0;

  // Set up before run(), as the table line asks.
  std::string folder;        // the data folder's absolute path (needsFolder)
  DirectoryFile directory;   // open for reading (needsDirectory, needsLog)
  DirectoryEntry entry{};    // log `log`'s slot (needsLog)
  RecordFile records;        // log `log`'s records, open for reading (needsLog)
  PresetTable presets;       // (needsPresets)
  // The units log `log` is kept in, from units.txt (needsLog); a units.txt that does
  // not read refuses the command with its line.
  LogUnits units;

  // "log 3", as messages name the chosen log.
  std::string logName() const { return "log " + std::to_string(log); }

  // A path from the command line, made absolute against the directory the command was
  // started in (the data folder is the current one while it runs); "" stays "".
  std::string path(const std::string& given) const;
  // The whole of an input file the command line names: a regular file or a pipe
  // (`<(...)`), standard input for "-"; "cannot read FILE: why" when it cannot be read,
  // for a device or a socket, and past `largest` bytes (largestInput unless a command
  // knows its inputs smaller: "FILE is larger than WHAT can be"). With `regularOnly`
  // a pipe is refused too, for a command that must never wait on one.
  std::string readInput(const std::string& given, std::uint64_t largest = largestInput,
                        std::string_view what = {}, bool regularOnly = false) const;
  // The output to the file the command line names, replacing it whole only once it is
  // on the disk, or to standard output for "" and "-". Refused for a data file of the
  // folder. A file whose folder takes no new file is written in place, and a line on
  // standard error says so.
  void writeOutput(const std::string& given, std::string_view contents) const;
  // Names the command made up for its outputs, each refused as checkMadeUpOutput would,
  // all before the first is written, so that a refusal leaves every one as it was.
  void checkMadeUpOutputs(const std::vector<std::string>& given) const;
  // The folder the command line names for outputs, made when it is not there; a link
  // on its way that another user planted in a shared folder is refused.
  void makeOutputFolder(const std::string& given) const;
  // A command line the command does not take: "tanvel: MESSAGE (see 'tanvel COMMAND
  // --help')" and status 2.
  [[noreturn]] void usage(const std::string& message) const;

  // The set-up of a table line; the command line calls it between check() and run().
  // `again` ends the refusal while the folder is in use ("import": "end it and import
  // again").
  void setUp(Setup setup, std::string_view again);

 private:
  // The directory the command was started in, once asked for; empty when the system
  // cannot tell.
  mutable std::optional<std::string> start_;
  mutable std::optional<std::int64_t> seconds_;
  std::unique_ptr<DataFolder> dataFolder_;
  std::optional<DataFolderLock> lock_;
};

// A command's code, bound to a CLI11 command of its own: check() after the command line
// is read and before the set-up (usage checks, inputs to read before the folder is
// entered), run() after it. run() gives the exit status: 0 done, 1 refused (having said
// why on context.err).
class BoundCommand {
 public:
  virtual ~BoundCommand() = default;
  virtual void check(Context& context) = 0;
  virtual int run(Context& context) = 0;
  // The words that end the in-use refusal of a command that takes the lock; none for
  // the first word of its name.
  virtual const char* again() const = 0;
  // The set-up this command line needs: its table line's, or less where an option
  // asks for less (backup --check reads an archive and enters no folder).
  virtual Setup setup(Setup line) const = 0;
};

// What a command's file gives its table line: commandCode<Struct>, where the struct is
// the command's options with
//   void addOptions(CLI::App& command);   its options, flags and arguments, bound to its members
//   int run(Context& context);            the command itself
// and, when it needs them,
//   void check(Context& context);         what to refuse before the set-up (context.usage)
//   static constexpr const char* again = "set the interval";   for "end it and set the interval again"
//   Setup setup(Setup line) const;        the set-up when an option changes it (after check())
struct CommandCode {
  std::unique_ptr<BoundCommand> (*bind)(CLI::App& command) = nullptr;
};

template <typename Command>
class BoundAs final : public BoundCommand {
 public:
  explicit BoundAs(CLI::App& app) { command_.addOptions(app); }
  void check(Context& context) override {
    if constexpr (requires { command_.check(context); }) command_.check(context);
  }
  int run(Context& context) override { return command_.run(context); }
  Setup setup(Setup line) const override {
    if constexpr (requires { command_.setup(line); }) {
      return command_.setup(line);
    } else {
      return line;
    }
  }
  const char* again() const override {
    if constexpr (requires { Command::again; }) {
      return Command::again;
    } else {
      return nullptr;
    }
  }

 private:
  Command command_;
};

template <typename Command>
inline constexpr CommandCode commandCode{
    [](CLI::App& app) -> std::unique_ptr<BoundCommand> { return std::make_unique<BoundAs<Command>>(app); }};

// intervals.txt of the data folder; when it does not read, its problem
// ("intervals.txt:LINE: what is wrong") is said on context.err and there is none.
std::optional<std::vector<IntervalsLine>> folderIntervals(const Context& context);

// Whether every interval by mileage that holds for the log can be had in its unit;
// when one cannot (hours beside miles or km), its line is said on context.err.
bool intervalsFitLog(const Context& context, const std::vector<IntervalsLine>& intervals, int log,
                     DistanceUnit distance);

// The forecast of a log in its distance unit, with the intervals that hold for it (its
// own section's lines over the folder's), two-digit years read against the system's
// year (context.today's), whatever day the forecast is for.
Forecast contextForecast(const Context& context, int log, const std::vector<NumberedRecord>& records,
                         const std::vector<IntervalsLine>& intervals, const Date& day,
                         const std::optional<double>& mileage, int within, DistanceUnit distance);

}  // namespace tanvel
