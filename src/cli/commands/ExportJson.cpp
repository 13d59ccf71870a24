// tanvel export json: the presets and every log of the folder as one document.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "data/UnitsFile.h"
#include "formats/Export.h"
#include "data/LogScanner.h"

namespace tanvel::commands {
namespace {

// Gathers each log of the folder with its records and units, then hands them with the presets to
// folderJson and writes the result as one document.
struct ExportJson final : Command {
  std::string output;

  void addOptions(CLI::App& command) override {
    command.add_option("-o,--output", output, "The file to write; default or -: standard output")->type_name("FILE");
  }

  int run(Context& context) override {
    const UnitsReading units = readUnits();
    // Every log's units are drawn from this one reading, so an error in it ends the export before
    // a log is opened or any output written.
    if (!units.error.empty()) throw Refusal{units.error};
    std::vector<ExportedLog> logs;
    for (const LogSlot& log : logsIn(context.directory)) {
      RecordFile file;
      file.openForReading(log.entry.number());
      logs.push_back({log, logRecords(file), unitsFor(units, log.slot)});
    }
    context.writeOutput(output, folderJson(context.presets, logs, context.today.year));
    return 0;
  }
};

}  // namespace

const CommandCode exportJson = commandCode<ExportJson>;

}  // namespace tanvel::commands
