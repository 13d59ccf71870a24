// tanvel fuel add: a fill-up in one step, its Fuel record added as tanvel add adds one
// and its line in fuel.txt, under the folder's lock.
#include <charconv>

#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "core/Numbers.h"
#include "data/FuelFile.h"
#include "data/LogAdditions.h"
#include "data/LogScanner.h"
#include "data/SignalsHeldUntilWritten.h"
#include "import/Import.h"
#include "import/Numbers.h"
#include "platform/Files.h"

namespace tanvel::commands {
namespace {

// Adds one fill-up as two entries that belong together: a Fuel record in the log and a line in the
// fuel file that names the record's number. check turns the option texts into numbers and settles
// the cost; run passes the record's values through the import's checks, picks the free record,
// writes the fuel line and then the record. If the record cannot be added the fuel line is taken
// back, so neither is left without the other.
struct FuelAdd {
  static constexpr const char* again = "add the fill-up";

  std::string date, mileageText, volumeText, costText, priceText, grade;
  bool partial = false, missedBefore = false;
  // Stays 0 when neither --cost nor --price is given.
  float cost = 0;
  double volume = 0;
  std::optional<double> price;
  std::optional<Date> day;

  void addOptions(CLI::App& command) {
    command.add_option("--date", date, "The day of the fill-up, YYYY-MM-DD")->type_name("YYYY-MM-DD")->required();
    command.add_option("--mileage", mileageText, "The mileage at the fill-up")->type_name("M")->required();
    command.add_option("--volume", volumeText, "The fuel put in, in the log's unit of volume")->type_name("V")->required();
    CLI::Option* costOption = command.add_option("--cost", costText, "What it cost (default: the price times the volume, or 0)")
                                  ->type_name("C");
    command.add_option("--price", priceText, "The price a unit of volume")->type_name("P")->excludes(costOption);
    command.add_flag("--partial", partial, "The tank was not filled to the brim");
    command.add_flag("--missed-before", missedBefore, "A fill-up before this one was not written down");
    command.add_option("--grade", grade, "The fuel's grade, a text")->type_name("TEXT");
  }

  // A plain decimal of the option, as written.
  static std::string decimal(Context& context, const std::string& option, const std::string& text) {
    const OptionNumber reading = readNumberOption(text);
    if (!reading.value) context.usage(option + " " + text + ": " + reading.problem);
    // substr(2) drops the dashes, so --volume -3 is answered with "a negative number is no
    // volume".
    if (*reading.value < 0) context.usage(option + " " + text + ": a negative number is no " + option.substr(2));
    // The decimal is handed back as text, not as a number, because centsProduct works on the
    // digits as written.
    return readDecimal(text, false).decimal;
  }

  static double value(const std::string& decimal) {
    double out = 0;
    // from_chars reads a point as the decimal mark whatever the locale, and leaves out at 0 if it
    // can read nothing.
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), out);
    return out;
  }

  void check(Context& context) {
    day = isoDate(date);
    if (!day) context.usage("--date " + date + ": not a day as YYYY-MM-DD");
    // Called for its checks alone: run puts the text as typed into the CSV row, and the import
    // reads the number from there.
    decimal(context, "--mileage", mileageText);
    const std::string volumeDecimal = decimal(context, "--volume", volumeText);
    volume = value(volumeDecimal);
    // Zero has passed decimal, which turns away only negative numbers, so it is caught here.
    if (volume <= 0) context.usage("--volume " + volumeText + ": a fill-up puts some fuel in");
    if (!priceText.empty()) {
      const std::string priceDecimal = decimal(context, "--price", priceText);
      price = value(priceDecimal);
      // Multiplied from the two texts, not from the doubles, so that binary rounding does not
      // shift a cent: 1.5 by 40 gives a cost of 60. No result means too many digits.
      const std::optional<std::string> product = centsProduct(priceDecimal, volumeDecimal);
      if (!product) context.usage("--price " + priceText + ": too many digits to work out the cost");
      cost = static_cast<float>(value(*product));
    } else if (!costText.empty()) {
      cost = static_cast<float>(value(decimal(context, "--cost", costText)));
    }
  }

  int run(Context& context) {
    // The record's values through the import's own checks, as tanvel add takes them.
    const std::string csv = "Date,Mileage,Service,Cost\n" + date + "," + mileageText + ",Fuel," + decimalText(cost) + "\n";
    // The year and the strict reading (false for lenient) match what a plain import csv uses, so a
    // value refused there is refused here too.
    const ImportCheck check = checkImport(csv, "fuel add", defaultImportRules(), ImportOptions{false, context.today.year});
    if (!check.problems.empty()) {
      const std::string& problem = check.problems.front();
      // Keeps only what follows the last ": ", since the place in a made-up CSV would mean nothing
      // to the user: "a: b: c" becomes "c".
      context.usage(problem.substr(problem.rfind(": ") + 2));
    }
    const ImportedRow& row = check.rows.front();
    const RecordValues values{row.mileage, row.date, row.service, row.cost};
    const std::string log = context.logName();

    // The fuel line carries this number before the record exists, so addRecord has to fill the
    // same first free record; nothing may add to the log in between.
    const int n = firstFreeRecord(context.records);
    if (n > LogScanner::lastRecord) throw Refusal{log + " is full: no record is left for the fill-up"};
    FillLine fill;
    fill.log = context.log;
    fill.record = n;
    fill.date = *day;
    // Taken from the checked row and not from the option's text, so the record and the fuel line
    // agree on the mileage.
    fill.mileage = row.mileage;
    fill.volume = volume;
    fill.unit = context.units.volume;
    fill.partial = partial;
    fill.missedBefore = missedBefore;
    fill.price = price;
    fill.grade = grade;
    if (const std::string problem = fillProblem(fill); !problem.empty()) context.usage(problem);

    // Declared before the first write and alive until run returns, so it spans both writes and the
    // undo.
    const SignalsHeldUntilWritten held;
    FuelAddition addition;
    if (const std::string problem = addition.add({fill}); !problem.empty()) throw Refusal{problem};
    try {
      addRecord(context.directory, context.log, context.entry.number(), values, stampText(context.today));
    } catch (...) {
      // The fuel line is already written at this point; without the undo it would name a record
      // that was never added.
      addition.undo();
      throw;
    }
    context.out << log << ": record " << n << " added, " << fuelFileName << ":" << addition.firstLine() << ": "
                << fuelLine(fill) << "\n";
    return 0;
  }
};

}  // namespace

const CommandCode fuelAdd = commandCode<FuelAdd>;

}  // namespace tanvel::commands
