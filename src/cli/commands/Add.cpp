// tanvel add: one record added to a log as the screens' addition adds it, its values
// checked and its service made the preset it equals as an import's are.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "import/Import.h"
#include "import/Numbers.h"
#include "core/Text.h"
#include "formats/TextTable.h"
#include "core/Numbers.h"
#include "data/LogAdditions.h"
#include "data/LogScanner.h"
#include "data/PresetsFile.h"

namespace tanvel::commands {
namespace {

std::string csvField(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

struct Add {
  static constexpr const char* again = "add the record";

  std::string date, mileageText, service, costText = "0";
  bool noSnap = false, dryRun = false, lenient = false;
  float mileage = 0, cost = 0;

  void addOptions(CLI::App& command) {
    command.add_option("--date", date, "The day of the service, YYYY-MM-DD (stored as mm-dd-yy)")
        ->type_name("YYYY-MM-DD")
        ->required();
    command.add_option("--mileage", mileageText, "The mileage at the service")->type_name("M")->required();
    command.add_option("--service", service, "The service performed, up to 47 characters")->type_name("TEXT")->required();
    command.add_option("--cost", costText, "What it cost (default: 0)")->type_name("C");
    command.add_flag("--no-snap", noSnap, "Keep the service as given, not made the preset it equals in any case");
    command.add_flag("--dry-run", dryRun, "Say what would be stored, writing nothing (allowed while TANVEL has the folder)");
    command.add_flag("--lenient", lenient, "Take a mileage below 1 and control characters as blanks, with a warning");
  }

  void check(Context& context) {
    mileage = number(context, "--mileage", mileageText);
    cost = number(context, "--cost", costText);
  }

  static float number(Context& context, const std::string& option, const std::string& text) {
    const OptionNumber reading = readNumberOption(text);
    if (!reading.value) context.usage(option + " " + text + ": " + reading.problem);
    return *reading.value;
  }

  Setup setup(Setup line) const { return dryRun ? static_cast<Setup>(line & ~takesLock) : line; }

  int run(Context& context) {
    std::optional<PresetTable> presets;
    if (!noSnap) {
      try {
        presets = readPresets();
      } catch (const Failure& f) {
        if (f.code != Failure::fileNotFound) {
          sayProblem(context.err, std::string("warning: ") + presetsFileName + ": " + failureText(f) +
                                      "; the service is not made the preset it equals");
        }
      }
    }
    // The values go through the import's own checks, so that the two refuse alike.
    const std::string csv = "Date,Mileage,Service,Cost\n" + csvField(date) + "," + decimalText(mileage) + "," +
                            csvField(service) + "," + decimalText(cost) + "\n";
    const ImportOptions options{lenient, context.today.year, presets ? &*presets : nullptr};
    const std::string name = "add";
    const ImportCheck check = checkImport(csv, name, defaultImportRules(), options);
    if (!check.problems.empty()) context.usage(optionProblem(check.problems.front()));
    for (const std::string& warning : check.warnings) sayProblem(context.err, "warning: " + optionProblem(warning));
    const ImportedRow& row = check.rows.front();
    const RecordValues values{row.mileage, row.date, row.service, row.cost};
    const std::string log = context.logName();
    if (dryRun) {
      const int n = firstFreeRecord(context.records);
      if (n > LogScanner::lastRecord) throw full(log);
      context.out << listing(n, values) << log << ": record " << n << " would be added; nothing written\n";
      return 0;
    }
    int n = 0;
    try {
      n = addRecord(context.directory, context.log, context.entry.number(), values, stampText(context.today));
    } catch (const Failure& f) {
      if (f.code == Failure::overflow && f.where == std::string_view("addRecord")) throw full(log);
      throw;
    }
    context.out << listing(n, values) << log << ": record " << n << " added\n";
    return 0;
  }

  static Refusal full(const std::string& log) {
    return Refusal{log + " is full: records 1 to " + std::to_string(LogScanner::lastRecord) + " are in use"};
  }

  // "add:2: column Date: why" as the option that gave the value: "--date VALUE: why".
  std::string optionProblem(const std::string& problem) const {
    static const std::pair<const char*, const char*> columns[] = {
        {"column Date: ", "--date"}, {"column Mileage: ", "--mileage"},
        {"column Service: ", "--service"}, {"column Cost: ", "--cost"}};
    for (const auto& [column, option] : columns) {
      const std::size_t at = problem.find(column);
      if (at != std::string::npos) return option + std::string(": ") + problem.substr(at + std::string_view(column).size());
    }
    const std::size_t colon = problem.find(": ");
    std::string text = colon == std::string::npos ? problem : problem.substr(colon + 2);
    if (const std::size_t line = text.find(" on line 2"); line != std::string::npos) text.erase(line, 10);
    return text;
  }

  static std::string listing(int n, const RecordValues& values) {
    using Align = TextTable::Align;
    TextTable table({Align::right, Align::left, Align::right, Align::left, Align::right});
    table.add({"RECORD", "DATE", "MILEAGE", "SERVICE", "COST"});
    table.add({std::to_string(n), fieldText(values.date), decimalText(values.mileage), fieldText(values.service),
               decimalPlaces(values.cost, 2)});
    return table.text();
  }
};

}  // namespace

const CommandCode add = commandCode<Add>;

}  // namespace tanvel::commands
