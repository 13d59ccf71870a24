// tanvel check: the sync tools' conflict copies of the data files, each with what it
// holds that the file in use does not, and the stale lines of fuel.txt; status 1 while
// there are any, for scripts. Then each record of every log whose date contradicts the
// mileage order, a date to check.
#include <algorithm>
#include <map>

#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "cli/Folder.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "data/FuelFile.h"
#include "data/SyncConflicts.h"
#include "formats/DateContradictions.h"
#include "models/Economy.h"
#include "data/LogScanner.h"
#include "platform/Files.h"
#include "platform/FolderEntries.h"

namespace tanvel::commands {
namespace {

std::string copyText(const ConflictCopy& copy) {
  switch (copy.by) {
    case ConflictKind::syncthing: return "Syncthing's conflict copy of " + copy.original;
    case ConflictKind::dropbox: return "Dropbox's conflict copy of " + copy.original;
    case ConflictKind::nextcloud: return "Nextcloud's conflict copy of " + copy.original;
    case ConflictKind::caseVariant: return "a case variant of " + copy.original + ", the name the program reads";
  }
  return copy.original;
}

// "3, 7 to 9, 12"
std::string numbersText(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    text += (text.empty() ? "" : ", ") + std::to_string(numbers[i]);
    if (last > i) text += (last == i + 1 ? ", " : " to ") + std::to_string(numbers[last]);
    i = last + 1;
  }
  return text;
}

// What differs from the file in use: "records 3, 7 differ", "slot 2 differs".
std::string differenceText(const ConflictComparison& comparison) {
  const ConflictCopy& copy = comparison.copy;
  const std::vector<int>& units = comparison.differing;
  if (comparison.tooLarge) return "larger than any data file can be (more than 8 MiB), so not a copy of one";
  const bool whole = copy.kind == DataFileKind::presets || copy.kind == DataFileKind::intervals ||
                     copy.kind == DataFileKind::units || copy.kind == DataFileKind::fuel;
  if (comparison.originalMissing) {
    if (units.empty()) return copy.original + " is not there, and the copy holds nothing";
    return copy.original + " is not there: what the copy holds is nowhere else";
  }
  if (units.empty()) return whole ? "the same text" : copy.kind == DataFileKind::records ? "the same records" : "the same slots";
  if (whole) return "its text differs";
  const char* unit = copy.kind == DataFileKind::records ? "record" : "slot";
  return std::string(unit) + (units.size() == 1 ? " " : "s ") + numbersText(units) + (units.size() == 1 ? " differs" : " differ");
}

// The lines of fuel.txt whose record no longer holds their date and mileage, each said
// on a line; false when there are some or the file does not read.
bool fuelLinesHold(Context& context) {
  const FuelReading reading = readFuel();
  if (!reading.error.empty()) {
    context.out << reading.error << "\n";
    return false;
  }
  if (reading.fills.empty()) return true;
  DirectoryFile directory;
  const bool hasDirectory = directory.openForReading();
  std::map<int, std::vector<NumberedRecord>> logs;
  const auto recordsOf = [&](int log) -> const std::vector<NumberedRecord>& {
    auto found = logs.find(log);
    if (found != logs.end()) return found->second;
    std::vector<NumberedRecord>& records = logs[log];
    if (!hasDirectory || log > DirectoryFile::slotCount) return records;
    const DirectoryEntry entry = directory.readSlot(log);
    RecordFile file;
    if (!entry.holdsNoLog() && file.openForReading(entry.number())) records = logRecords(file);
    return records;
  };
  const std::vector<FillLine> stale = staleFills(reading.fills, recordsOf, context.today.year);
  for (const FillLine& fill : stale) {
    context.out << fuelFileName << ":" << fill.line << ": stale: record " << fill.record << " of log " << fill.log
                << " does not hold " << isoText(fill.date) << " at " << decimalText(fill.mileage)
                << "; the economy passes over it until the record or the line is put right\n";
  }
  return stale.empty();
}

struct Check final : Command {
  void addOptions(CLI::App&) override {}

  int run(Context& context) override {
    const int status = listConflictCopies(context);
    listLeftovers(context);
    listMisdatedRecords(context);
    return status;
  }

  // What a replace killed before its rename left, which the next writer removes.
  static void listLeftovers(Context& context) {
    for (const std::string& name : folderNames("check")) {
      if (const std::optional<std::string> file = leftoverTemporaryOf(name)) {
        context.out << name << ": a new " << *file
                    << " that a write cut short left behind; the next command that writes removes it\n";
      }
    }
  }

  // "log 2, Honda: record 91: dated 2020-01-02 but after record 90 (...)"
  static void listMisdatedRecords(Context& context) {
    if (namesMatching(DirectoryFile::fileName).empty()) return;
    DirectoryFile directory;
    directory.openForReading();
    for (const LogSlot& log : logsIn(directory)) {
      RecordFile file;
      file.openForReading(log.entry.number());
      const std::string name = fieldText(log.entry.name());
      for (const MisdatedRecord& m : misdatedRecords(logRecords(file), context.today.year)) {
        context.out << "log " << log.slot << (name.empty() ? "" : ", " + name) << ": " << misdatedText(m) << "\n";
      }
    }
  }

  static int listConflictCopies(Context& context) {
    // One listing for every copy: a folder of thousands is read once.
    std::vector<std::string> names = folderNames("check");
    std::sort(names.begin(), names.end());
    const std::vector<ConflictCopy> copies = conflictCopiesAmong(names);
    const bool fuelHolds = fuelLinesHold(context);
    if (copies.empty()) {
      context.out << "no conflict copies in " << context.folder << "\n";
      return fuelHolds ? 0 : 1;
    }
    for (const ConflictCopy& copy : copies) {
      context.out << copy.name << ": " << copyText(copy) << "; ";
      try {
        context.out << differenceText(compareWithInUse(copy, names)) << "\n";
      } catch (const Failure& f) {
        context.out << "cannot be read: " << failureText(f) << "\n";
      }
    }
    context.out << copies.size() << (copies.size() == 1 ? " conflict copy" : " conflict copies")
                << ": the program reads only the file in use; tanvel merge adds there what a copy "
                   "holds (--dry-run says what first)\n";
    return 1;
  }
};

}  // namespace

const CommandCode check = commandCode<Check>;

}  // namespace tanvel::commands
