// Context: a command's set-up as its table line asks, and its paths, inputs and outputs.
#include "cli/Command.h"

#include <algorithm>
#include <filesystem>

#include "data/FuelFile.h"
#include "data/IntervalsFile.h"
#include "data/FolderJournal.h"
#include "platform/Clock.h"
#include "data/PresetsFile.h"
#include "data/SyncConflicts.h"
#include "data/UnitsFile.h"
#include "models/Economy.h"

namespace tanvel {
namespace {

// The presets of the data folder, as start-up reads them.
PresetTable folderPresets() {
  try {
    return readPresets();
  } catch (const Failure& f) {
    throw Refusal{std::string(presetsFileName) + ": " + failureMessage(f.code) +
                  (f.code == Failure::inputPastEnd ? " (it holds fewer than ten presets)" : f.detail.empty() ? "" : "; " + f.detail)};
  }
}

}  // namespace

Context::Context(std::ostream& output, std::ostream& errors, const Date& day, std::string name,
                 std::optional<std::int64_t> seconds)
    : out(output), err(errors), today(day), command(std::move(name)), seconds_(seconds) {}

std::int64_t Context::now() const {
  if (!seconds_) seconds_ = systemSeconds();
  return *seconds_;
}

std::string Context::path(const std::string& given) const {
  if (given.empty() || given.front() == '/') return given;
  // Asked for before the data folder is entered, never after (setUp).
  if (!start_) start_ = currentFolder();
  if (start_->empty()) throw Refusal{"cannot tell the current directory, which " + given + " is relative to"};
  return (std::filesystem::path(*start_) / given).string();
}

std::string Context::readInput(const std::string& given, std::uint64_t largest, std::string_view what,
                               bool regularOnly) const {
  const bool standardInput = given == "-";
  // Before the folder is entered the name is read as given, and named so.
  const std::string file = standardInput ? "standard input" : dataFolder_ ? path(given) : given;
  const std::string shown = standardInput ? file : given;
  try {
    FileReader reader(file, "input",
                      standardInput ? FileAt::standardInput : regularOnly ? FileAt::regularPath : FileAt::path);
    std::optional<std::string> contents = readAtMost(reader, largest);
    if (!contents && what.empty()) {
      throw Refusal{"cannot read " + shown + ": it holds more than " + std::to_string(largest >> 20) +
                    " MiB, more than an input may"};
    }
    if (!contents) {
      throw Refusal{shown + " is larger than " + std::string(what) + " can be (more than " + std::to_string(largest) +
                    " bytes)"};
    }
    return std::move(*contents);
  } catch (const Failure& f) {
    throw Refusal{"cannot read " + shown + ": " + whyOf(f, file)};
  }
}

void Context::writeOutput(const std::string& given, std::string_view contents) const {
  if (given.empty() || given == "-") {
    out << contents;
  } else if (writeOutputFile(path(given), contents, folder) == Written::inPlace) {
    sayProblem(err, given + ": its folder takes no new file, so the file was written over in place");
  }
}

void Context::checkMadeUpOutputs(const std::vector<std::string>& given) const {
  for (const std::string& name : given) checkMadeUpOutput(path(name), folder);
}

void Context::makeOutputFolder(const std::string& given) const {
  const std::string folderPath = path(given);
  try {
    checkLinksAlong(folderPath, "output", folderPath);
  } catch (const Failure& f) {
    throw Refusal{f.detail};
  }
  try {
    makeFolder(folderPath, "output");
  } catch (const Failure& f) {
    throw Refusal{"cannot make the folder " + given + ": " + whyOf(f, folderPath)};
  }
}

void Context::usage(const std::string& message) const { throw UsageProblem{message, "tanvel " + command}; }

void Context::setUp(Setup setup, std::string_view again) {
  const bool logs = (setup & needsLog) || ((setup & optionalLog) && log != 0);
  const bool directoryRead = logs || (setup & (needsDirectory | optionalLog));
  if (!(directoryRead || (setup & (needsFolder | needsPresets | takesLock)))) return;
  // Paths on the command line are relative to where the command was started.
  if (!start_) start_ = currentFolder();
  dataFolder_ = std::make_unique<DataFolder>(dir);
  folder = dataFolder_->path();
  if (setup & takesLock) {
    auto lock = DataFolderLock::tryAcquire();
    if (const auto* inUse = std::get_if<DataFolderInUse>(&lock)) {
      const std::string verb = again.empty() ? command.substr(0, command.find(' ')) : std::string(again);
      const char* undo = inUse->holder.lockFile.empty() ? "; end it and " : "; remove it and ";
      throw Refusal{inUseSentence(*inUse, "the data folder " + folder) + undo + verb + " again"};
    }
    lock_.emplace(std::move(std::get<DataFolderLock>(lock)));
  } else if (changePending()) {
    // A restore cut short: completed under the lock before anything is read. One still
    // running holds the lock and completes it itself.
    auto lock = DataFolderLock::tryAcquire();
  }
  if (directoryRead) directory.openForReading();
  if (logs) entry = logSlot(directory, log, folder);
  if (setup & needsPresets) presets = folderPresets();
  if (logs) records.openForReading(entry.number());
  if (logs) {
    const UnitsReading reading = readUnits();
    if (!reading.error.empty()) throw Refusal{reading.error};
    units = unitsFor(reading, log);
  }
  // Once the set-up has gone through, so that a refused command says one line.
  if (!(setup & listsConflictCopies)) {
    const std::string notice = conflictCopiesNotice();
    if (!notice.empty()) sayProblem(err, notice);
  }
}

std::optional<std::vector<IntervalsLine>> folderIntervals(const Context& context) {
  IntervalsReading reading = readIntervals();
  if (!reading.error.empty()) {
    context.err << reading.error << "\n";
    return std::nullopt;
  }
  return std::move(reading.services);
}

bool intervalsFitLog(const Context& context, const std::vector<IntervalsLine>& intervals, int log,
                     DistanceUnit distance) {
  const std::string refusal = unitRefusal(intervalsForLog(intervals, log), distance, log);
  if (!refusal.empty()) context.err << refusal << "\n";
  return refusal.empty();
}

Forecast contextForecast(const Context& context, int log, const std::vector<NumberedRecord>& records,
                         const std::vector<IntervalsLine>& intervals, const Date& day,
                         const std::optional<double>& mileage, int within, DistanceUnit distance) {
  ForecastOptions options;
  options.distance = distance;
  options.today = day;
  options.mileage = mileage;
  options.within = within;
  options.currentYear = context.today.year;
  // A fuel.txt that does not read leaves the Fuel records alone to say which are
  // fill-ups; tanvel fuel economy and check say what is wrong with it.
  options.fillUpRecords = fuelRecordNumbers(readFuel().fills, log, records, context.today.year);
  return forecastLog(records, context.presets, intervalsForLog(intervals, log), options);
}

}  // namespace tanvel
