// TANVEL_COMMANDS: the one table of the command line's commands.
#pragma once

#include "cli/Command.h"

// The commands of the command line, one line each, in the order --help lists them:
//   X(code, "name", "one-line help", set-up)
// `code` is the CommandCode the command's file under cli/commands/ defines by that
// name (commandCode<ItsOptions>); `group` stands for a word that only takes commands of
// its own ("export" before "export csv", "interval" before "interval set"), which is
// listed before them. The set-up flags are those of cli/Command.h.
#define TANVEL_COMMANDS(X)                                                                             \
  X(init, "init", "Make a data folder ready for the first start (the shipped presets)", noSetup)         \
  X(group, "log", "The logs of the data folder: add one, list them, rename one, set its units", noSetup) \
  X(logAdd, "log add", "A new log, in the slot the screens' Add new log takes", needsDirectory | takesLock) \
  X(logList, "log list", "Each log: its number, name, last entry, records and units", needsDirectory)   \
  X(logRename, "log rename", "A log's name replaced; its records and last entry stay", needsDirectory | takesLock) \
  X(logSet, "log set", "The units a log is kept in: distance, volume, currency (units.txt)",            \
    needsDirectory | takesLock)                                                                         \
  X(add, "add", "One record added to a log as the screens add it", needsLog | takesLock)               \
  X(group, "export", "Write logs as CSV or JSON (reads only)", noSetup)                                \
  X(exportCsv, "export csv", "One log, or each log, as CSV (RFC 4180, UTF-8)", optionalLog)             \
  X(exportJson, "export json", "The whole folder as one JSON document", needsDirectory | needsPresets) \
  X(importGroup, "import", "Add records to a log from a CSV file (--list-formats: the formats it reads)", noSetup) \
  X(importCsv, "import csv", "Add the rows of a CSV file as new records of a log", needsLog | takesLock) \
  X(due, "due", "The services-due test of a log at the current mileage", needsLog | needsPresets)       \
  X(summary, "summary", "The total cost of a log, and a year's cost and mileage", needsLog)             \
  X(forecast, "forecast", "When each service falls due, by mileage or by day; a calendar file of it",   \
    needsLog | needsPresets)                                                                            \
  X(group, "interval", "The intervals the forecast takes from intervals.txt", noSetup)                  \
  X(intervalSet, "interval set", "Set a service's interval by mileage and by time", needsFolder | takesLock) \
  X(intervalList, "interval list", "The services intervals.txt gives intervals", needsFolder)           \
  X(group, "fuel", "Fill-ups and the fuel economy of a log's tanks (fuel.txt)", noSetup)                  \
  X(fuelAdd, "fuel add", "A fill-up: its Fuel record and its line in fuel.txt, in one step",             \
    needsLog | takesLock)                                                                               \
  X(fuelEconomy, "fuel economy", "A log's fill-ups with each tank's economy, the average, best and worst",  \
    needsLog)                                                                                           \
  X(chart, "chart", "A bar a year of a log's cost, mileage or cost per mile", needsLog)                 \
  X(report, "report", "A log's printable history as HTML, or every log's and an index",                 \
    optionalLog | needsPresets)                                                                         \
  X(backup, "backup", "The data files in one archive with their SHA-256 (or --check one)",              \
    needsFolder | takesLock)                                                                            \
  X(restore, "restore", "A backup's files back into a data folder, every digest checked first",         \
    needsFolder | takesLock)                                                                            \
  X(check, "check", "The sync tools' conflict copies of the data files, and what differs",              \
    needsFolder | listsConflictCopies)                                                                  \
  X(merge, "merge", "The sync tools' conflict copies merged into the files in use, record by record",     \
    needsFolder | takesLock | listsConflictCopies)                                                      \
  X(mergeFile, "merge-file", "git's merge driver for a data file: merge-file %O %A %B %P", noSetup)       \
  X(show, "show", "Any data file as text, one record a line (git's textconv)", noSetup)                 \
  X(help, "help", "What 'tanvel COMMAND --help' prints: tanvel help import csv", noSetup)               \
  X(completion, "completion", "A completion script for bash, zsh or fish: commands, options, logs, services", \
    needsFolder | listsConflictCopies)

namespace tanvel::commands {

// Only the first argument of a table line is used here: X(due, "due", ..., needsLog |
// needsPresets) becomes extern const CommandCode due; and the name, help and set-up are dropped.
// The semicolon belongs in the macro because the table puts nothing between its lines. The extern
// is needed twice over: a const at namespace scope is otherwise private to its source file, and
// without it each line would be a definition. `group` stands on four lines of the table, which is
// allowed for a repeated declaration but would be an error for a repeated definition.
#define TANVEL_COMMAND_CODE(code, name, help, setup) extern const CommandCode code;
// Declares the code of every table line, so that CommandLine.cpp, expanding the same table with a
// macro of its own, can take &commands::code for its constexpr array. The address of such an
// object is a constant even where its value is not known, so the array needs only these
// declarations; the bind pointer inside is read when the program runs, and a line whose bind is
// null, as group's is, gets no options or run of its own. A new table line therefore needs a
// definition of the same name in this namespace, or the program does not link. The namespace also
// keeps short names such as add, check and help apart from the rest of tanvel.
TANVEL_COMMANDS(TANVEL_COMMAND_CODE)
#undef TANVEL_COMMAND_CODE

}  // namespace tanvel::commands
