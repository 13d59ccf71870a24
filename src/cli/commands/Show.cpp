// tanvel show: any data file as text, one record a line, wherever it lies: what git's
// textconv driver shows a data folder's history by. Reads the one file, enters no folder.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "import/Numbers.h"
#include "formats/Backup.h"
#include "formats/DataFileText.h"

namespace tanvel::commands {
namespace {

struct Show {
  std::string file;
  std::string bytes;

  void addOptions(CLI::App& command) {
    command.add_option("FILE", file, "The data file: a record file, the directory, the presets, intervals.txt or fuel.txt")
        ->required();
  }

  // A regular file only: git runs it, and a FIFO under the name would keep git waiting.
  void check(Context& context) { bytes = context.readInput(file, largestBackupFile, "any data file", true); }

  int run(Context& context) {
    context.out << dataFileText(file, bytes, decimalText);
    return 0;
  }
};

}  // namespace

const CommandCode show = commandCode<Show>;

}  // namespace tanvel::commands
