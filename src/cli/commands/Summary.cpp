// tanvel summary: a log's total cost, and a year's cost and mileage.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "cli/Options.h"
#include "formats/Reports.h"

namespace tanvel::commands {
namespace {

struct Summary {
  int year = -1;
  bool json = false;

  void addOptions(CLI::App& command) {
    decimal(command.add_option("--year", year, "The year: all four digits, or the last two as the screens take it"))
        ->type_name("YEAR")
        ->check(CLI::Validator(
            [](const std::string& text) {
              int value = -1;
              const bool read = CLI::detail::lexical_cast(text, value);
              return read && ((value >= 0 && value <= 99) || (value >= 1000 && value <= 9999))
                         ? std::string()
                         : text + " is neither a year of four digits nor its last two";
            },
            "YYYY or YY"));
    command.add_flag("--json", json, "JSON in place of text");
  }

  // The screens compare the last two digits of a year: 2024 is 24.
  void check(Context&) {
    if (year >= 100) year %= 100;
  }

  int run(Context& context) {
    context.out << summaryReport(logSummary(context.records, year >= 0 ? std::optional<int>(year) : std::nullopt),
                                 context.log, json, context.units);
    return 0;
  }
};

}  // namespace

const CommandCode summary = commandCode<Summary>;

}  // namespace tanvel::commands
