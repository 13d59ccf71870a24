// tanvel export csv: one log to a file or standard output, or every log into a folder.
#include <algorithm>
#include <filesystem>

#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "formats/Export.h"
#include "data/LogScanner.h"

namespace tanvel::commands {
namespace {

struct ExportCsv final : Command {
  bool all = false;
  bool bom = false;
  std::string output;

  void addOptions(CLI::App& command) override {
    command.add_flag("--all", all, "Every log, one file each in the folder -o names");
    command.add_option("-o,--output", output, "The file (or with --all the folder) to write; default or -: standard output")
        ->type_name("PATH");
    command.add_flag("--bom", bom, "Begin with a UTF-8 byte order mark, for spreadsheets that need one");
  }

  void check(Context& context) override {
    if (all == (context.log != 0)) context.usage("give either --log N or --all");
    if (all && output.empty()) context.usage("--all needs -o FOLDER");
    if (all && output == "-") context.usage("--all writes a file a log into the folder -o names, not to standard output");
  }

  // Written as the records are read: the log is never held whole beside its CSV.
  LogCsvWriter csvOf(const RecordFile& file, int currentYear) const {
    LogCsvWriter csv(currentYear, bom, std::min<std::size_t>(file.storedRecords(), LogScanner::lastRecord));
    scanLogRecords(file, [&](int number, const LogRecord& record) { csv.add(record, number); });
    return csv;
  }

  int run(Context& context) override {
    if (!all) {
      context.writeOutput(output, csvOf(context.records, context.today.year).take());
      return 0;
    }
    context.makeOutputFolder(output);
    const std::string folder = context.path(output);
    const std::vector<LogSlot> logs = logsIn(context.directory);
    std::vector<std::string> names;
    for (const LogSlot& log : logs) names.push_back((std::filesystem::path(folder) / logCsvFileName(log)).string());
    context.checkMadeUpOutputs(names);
    for (std::size_t i = 0; i < logs.size(); ++i) {
      const LogSlot& log = logs[i];
      RecordFile file;
      file.openForReading(log.entry.number());
      LogCsvWriter csv = csvOf(file, context.today.year);
      const std::string& path = names[i];
      context.writeOutput(path, csv.take());
      context.out << path << ": " << csv.rows() << " records\n";
    }
    return 0;
  }
};

}  // namespace

const CommandCode exportCsv = commandCode<ExportCsv>;

}  // namespace tanvel::commands
