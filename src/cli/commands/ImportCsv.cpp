// tanvel import csv: the rows of a CSV file read by its rules and checked whole, then
// added to a log as new records in date order, duplicates left out, or refused with
// nothing written.
#include <CLI/CLI.hpp>

#include "data/FuelFile.h"
#include "data/LogScanner.h"
#include "cli/CommandTable.h"
#include "import/DateFormat.h"
#include "import/Import.h"
#include "import/ImportExplained.h"
#include "import/ImportFormats.h"
#include "formats/ImportReport.h"
#include "data/PresetsFile.h"

namespace tanvel::commands {
namespace {

// Reads a CSV file by a set of rules, checks all of it, and adds its rows to a log together with
// any fill-ups they carry. check reads the input and settles the rules before setup decides what
// the command needs of the folder, and run works only from what check left in the fields. In run
// the rows are ordered, rid of duplicates and given their record numbers, in that sequence, since
// each step works on the outcome of the one before. A dry run follows the same path up to the
// first write.
struct ImportCsv final : Command {
  std::string file;
  bool dryRun = false;
  bool lenient = false;
  std::string rulesFile;
  std::string from;
  std::string dateFormat, separator, decimalMark;
  bool keepOrder = false;
  bool allowDuplicates = false;
  bool noSnap = false;
  std::string csv;
  // Empty when the rules file did not read; run returns on rulesProblems before it dereferences
  // this.
  std::optional<ImportRules> rules;
  // The program's own export: its records back as they were, in their order, their
  // texts as they are, none of them taken for a duplicate of another.
  bool ownExport = false;
  // Filled only when the default rules are used on a file that is not the program's own export;
  // run searches them for a format that suits a file full of problems.
  std::vector<NamedRules> others;
  std::vector<std::string> rulesProblems;
  CLI::Option* dateFormatOption = nullptr;
  CLI::Option* separatorOption = nullptr;
  CLI::Option* decimalMarkOption = nullptr;

  void addOptions(CLI::App& command) override {
    command.add_option("FILE", file, "The CSV file; - for standard input")->required();
    command.add_option("--from", from, "Read it as this tool's export (tanvel import --list-formats names them; "
                                       "default: tanvel, TANVEL's own)")
        ->type_name("NAME");
    command.add_option("--rules", rulesFile, "Read it by the rules of this file (README: Import rules)")
        ->type_name("RULES");
    dateFormatOption = command.add_option("--date-format", dateFormat,
                                          "The dates' form, over the rules' (%d/%m/%Y, %d.%m.%Y, %m/%d/%Y, %Y-%m-%d)")
                           ->type_name("FMT");
    separatorOption = command.add_option("--separator", separator, "Between fields, over the rules': , ; or tab")
                          ->type_name("C");
    decimalMarkOption = command.add_option("--decimal-mark", decimalMark,
                                           "The decimal mark, over the rules': . or , (then . between thousands)")
                            ->type_name("C");
    command.add_flag("--dry-run", dryRun, "Say what would be stored, a line a record and a fill-up, writing nothing "
                     "(allowed while TANVEL has the folder)");
    command.add_flag("--keep-order", keepOrder, "Add the rows in the file's order, not in date and mileage order");
    command.add_flag("--allow-duplicates", allowDuplicates,
                     "Take rows whose date, mileage, service and cost a record already has");
    command.add_flag("--no-snap", noSnap, "Keep services as they come, not made the preset they equal in any case");
    command.add_flag("--lenient", lenient,
                     "Take a currency sign and the separators between thousands in numbers, a mileage below 1 "
                     "(with a warning), and control characters in texts as blanks");
  }

  // Read before the folder is entered and its lock taken: a slow pipe holds up no
  // full-screen program, and the paths are the user's own.
  void check(Context& context) override {
    if (!from.empty() && !rulesFile.empty()) context.usage("--from and --rules: one or the other");
    if (file == "-" && rulesFile == "-") context.usage("--rules - and FILE -: standard input is read once");
    std::optional<char> separatorChar;
    // The overriding options are tested before any input is read, so a mistyped one is reported at
    // once and not after a long pipe. Their values are applied at the end, once there are rules to
    // apply them to.
    if (separatorOption->count() > 0) {
      separatorChar = separatorNamed(separator);
      if (!separatorChar) context.usage("--separator " + separator + ": one of , ; tab");
    }
    if (decimalMarkOption->count() > 0 && decimalMark != "." && decimalMark != ",") {
      context.usage("--decimal-mark " + decimalMark + ": . or ,");
    }
    if (dateFormatOption->count() > 0) {
      const std::string why = dateFormatProblem(dateFormat);
      if (!why.empty()) context.usage("--date-format " + dateFormat + ": " + why);
    }
    std::string rulesPath = rulesFile;
    if (!from.empty()) {
      // A shipped format becomes a path like that of --rules, so both go through the same reader
      // below.
      rulesPath = shippedFormat(from);
      if (rulesPath.empty()) context.usage("--from " + from + ": " + unknownFormatText(from));
    }
    csv = context.readInput(file);
    if (rulesPath.empty()) {
      rules = defaultImportRules();
      // Asked only when neither --from nor --rules is given: naming any format, even for the
      // program's own file, leaves ownExport false, with the usual ordering and duplicate test.
      ownExport = isOwnExport(csv);
      if (!ownExport) {
        others = otherShippedFormats([&context](const std::string& path) { return context.readInput(path, largestRules); });
      }
    } else {
      const std::string text = context.readInput(rulesPath, largestRules, "a rules file");
      RulesReading reading = readImportRules(text, rulesPath);
      rulesProblems = std::move(reading.problems);
      rules = std::move(reading.rules);
    }
    // The problems are kept for run to print; the overrides below need rules to change.
    if (!rules) return;
    if (separatorChar) rules->separator = *separatorChar;
    // Done through a setter and not by assignment as for the separator, since a decimal comma also
    // makes the point the mark between thousands.
    if (decimalMarkOption->count() > 0) rules->setDecimalMark(decimalMark.front());
    if (dateFormatOption->count() > 0) rules->dateFormat = dateFormat;
  }

  // A dry run writes nothing, so it takes no lock: it may run while the full-screen
  // program has the folder. Rules that do not read enter no folder at all.
  Setup setup(Setup line) const override {
    // run must then touch nothing of the folder, and it does not: it prints the problems and
    // returns 1.
    if (!rulesProblems.empty()) return noSetup;
    // Clears the lock's bit alone, so a dry run still gets everything else the command line asks
    // for.
    return dryRun ? static_cast<Setup>(line & ~takesLock) : line;
  }

  // The presets services are snapped to: none with --no-snap, or where the folder has
  // none (a warning when its file does not read).
  std::optional<PresetTable> presets(Context& context) const {
    // The program's own export keeps its services as they are, just as with --no-snap.
    if (noSnap || ownExport) return std::nullopt;
    PresetsFound found = presetsIfAny();
    if (!found.problem.empty()) {
      // Only a warning: the import goes on without a table.
      sayProblem(context.err, "warning: " + found.problem + "; services are not made the presets they equal");
    }
    return std::move(found.table);
  }

  int run(Context& context) override {
    if (!rulesProblems.empty()) {
      for (const std::string& problem : rulesProblems) context.err << problem << "\n";
      return 1;
    }
    const std::optional<PresetTable> table = presets(context);
    // options points into table, so table has to stay alive and unmoved for as long as options is
    // used.
    const ImportOptions options{lenient, context.today.year, table ? &*table : nullptr, context.units.distance};
    const std::string shown = file == "-" ? "standard input" : file;
    ImportCheck check = checkImport(csv, shown, *rules, options);
    if (!check.problems.empty()) {
      // Tried before the problems are listed: when the file fits a shipped format, one hint
      // replaces what may be a problem for every row.
      const std::string lookalike = lookalikeFormat(csv, others, options, check.problems.size());
      if (!lookalike.empty()) {
        sayProblem(context.err, shown + ": this looks like a " + lookalike + " export: add --from " + lookalike);
        return 1;
      }
      for (const std::string& problem : problemsByCause(check.problems, shown)) context.err << problem << "\n";
      return 1;
    }
    for (const std::string& warning : check.warnings) sayProblem(context.err, "warning: " + warning);
    // Its texts are taken as they are, so none is said to match no preset.
    if (ownExport) check.services.commonestUnmatched.clear();
    const std::string log = context.logName();
    std::vector<ImportedRow>& rows = check.rows;
    // Has to come before placeRows, which gives out record numbers by the rows' positions. The
    // program's own export goes back in record order, other files in date and mileage order.
    if (!keepOrder) ownExport ? orderByRecord(rows) : orderRows(rows);
    const std::vector<NumberedRecord> records = logRecords(context.records);
    // Whether the log already has records decides if the rules' units may be taken; the test uses
    // the records as they were before this import.
    const ImportedUnits units = importedUnits(*rules, context.units, !records.empty());
    if (units.mismatch) sayProblem(context.err, keptKilometresWarning(context.log, context.units.distance));
    // Removes the rows from rows itself and returns how many went. With --allow-duplicates it is
    // not called, and the count stays 0.
    const std::size_t duplicates = allowDuplicates ? 0 : dropDuplicates(records, rows, !ownExport);
    const std::string skipped = skippedText(duplicates);
    // Reached by a file without rows as well as by one whose rows were all duplicates: 3 rows, 3
    // dropped, nothing to add. It counts as success, and the log's units are left alone.
    if (rows.empty()) {
      if (dryRun) context.out << importReport(check, duplicates);
      context.out << log << ": nothing to add" << skipped << "\n";
      return 0;
    }
    // Placed only after duplicates are gone, so that they take up no record and do not make a log
    // look too full.
    const Placement placement = placeRows(context.records, rows);
    if (!placement.fits) throw Refusal{noRoomText(context.log, placement, file, rows.size(), duplicates > 0)};
    const std::string order = orderWarning(records, rows, log, context.today.year);
    if (!order.empty()) sayProblem(context.err, "warning: " + order);
    // Each fill-up line names its record by number, so this needs the placement.
    const std::vector<FillLine> fillLines = importedFills(rows, placement.numbers, context.log, context.units.volume);
    if (dryRun) {
      // prepare on a temporary finds what would stop the fill-ups without writing them, so the dry
      // run refuses where the real run would.
      const std::string fillsProblem = FuelAddition().prepare(fillLines);
      if (!fillsProblem.empty()) throw Refusal{fillsProblem};
      std::vector<std::string> maps = table ? mapSuggestions(check.services, &*table) : std::vector<std::string>{};
      context.out << dryRunText({check, rows, placement, fillLines, duplicates, std::move(maps), context.log, units.given});
      return 0;
    }
    FuelAddition fills;
    const RecordsAndFillsAdded added =
        addRecordsAndFills(context.records, context.directory, context.log, context.entry.number(), placement.first,
                           placement.records, stampText(context.today), fills, fillLines);
    // These two refusals mean nothing was imported; the stamp failure after them does not.
    if (!added.fillsProblem.empty()) throw Refusal{added.fillsProblem};
    if (!added.unwritable.empty()) {
      throw Refusal{added.unwritable + " cannot be written (a read-only file or disk); nothing was imported"};
    }
    // The records are already in, so the message says they were added before it tells of the date;
    // repeating the import would meet them as duplicates.
    if (added.stampFailure) {
      throw Refusal{addedText(context.log, rows.size(), placement) + ", but its last-entry date could not be set: " +
                    failureText(*added.stampFailure)};
    }
    context.out << addedText(context.log, rows.size(), placement) << skipped << fills.said() << "\n";
    if (!check.passedOver.empty()) context.out << notKeptText(check.passedOver) << "\n";
    // Left to the end so that no refusal above changes the units of a log that got no records. An
    // error here still leaves the records added.
    if (units.given != UnitsGiven{}) {
      // The records are in; the units a log without records takes from the rules follow.
      const UnitsSet set = setLogUnits(context.log, units.given);
      if (!set.error.empty()) throw Refusal{set.error};
      context.out << unitsFileName << ":" << set.line.line << ": " << unitsLine(context.log, set.line.given)
                  << ", as the rules give a log without records\n";
    }
    return 0;
  }
};

}  // namespace

const CommandCode importCsv = commandCode<ImportCsv>;

}  // namespace tanvel::commands
