// tanvel due: the services-due test of a log at the mileage given.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "import/Numbers.h"
#include "formats/Reports.h"

namespace tanvel::commands {
namespace {

struct Due {
  std::string mileageText;
  bool json = false;
  bool onlyDue = false;
  float mileage = 0;

  void addOptions(CLI::App& command) {
    command.add_option("--mileage", mileageText, "The current mileage")->type_name("M")->required();
    command.add_flag("--json", json, "JSON in place of the table");
    command.add_flag("--only-due", onlyDue, "Only the services that are due");
  }

  void check(Context& context) {
    const OptionNumber reading = readNumberOption(mileageText);
    if (!reading.value) context.usage("--mileage " + mileageText + ": " + reading.problem);
    mileage = *reading.value;
  }

  int run(Context& context) {
    context.out << dueReport(context.records, context.presets, context.log, mileage, onlyDue, json, context.today.year,
                             context.units);
    return 0;
  }
};

}  // namespace

const CommandCode due = commandCode<Due>;

}  // namespace tanvel::commands
