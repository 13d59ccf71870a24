// tanvel import: the word before import csv, and --list-formats, the formats --from takes.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "import/ImportFormats.h"
#include "formats/TextTable.h"

namespace tanvel::commands {
namespace {

struct ImportGroup {
  bool listFormats = false;

  void addOptions(CLI::App& command) {
    command.add_flag("--list-formats", listFormats, "Name the formats import csv --from reads, and where their rules are");
  }

  int run(Context& context) {
    if (!listFormats) context.usage("a command is required");
    using Align = TextTable::Align;
    TextTable table({Align::left, Align::left});
    for (const ShippedFormat& format : shippedFormats()) table.add({format.name, format.description});
    context.out << table.text() << "(tanvel import csv --from NAME; the rules are in " << shippedFormatsFolder()
                << ")\n";
    return 0;
  }
};

}  // namespace

const CommandCode importGroup = commandCode<ImportGroup>;

}  // namespace tanvel::commands
