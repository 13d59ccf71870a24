// tanvel log add: a new log, in the slot the screens' Add new log takes and written as
// it writes it.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "cli/commands/LogName.h"
#include "data/LogAdditions.h"

namespace tanvel::commands {
namespace {

struct LogAdd {
  static constexpr const char* again = "add the log";

  std::string name;
  std::string stored;

  void addOptions(CLI::App& command) {
    command.add_option("NAME", name, "The vehicle's name, up to 55 characters")->required();
  }

  void check(Context& context) { stored = storedLogName(context, name); }

  int run(Context& context) {
    DirectoryFile& directory = context.directory;
    directory.open();
    directory.checkWritable();
    int n = 0;
    try {
      n = addLog(directory, stored);
    } catch (const Failure& f) {
      if (f.code != Failure::tooManyFiles) throw;
      throw Refusal{"no slot left for a new log: slots 1 to " + std::to_string(lastAddressableSlot) +
                    " hold logs (" + failureMessage(f.code) + ")"};
    }
    context.out << "log " << n << " added: " << fieldText(stored);
    // The main screen lists fifteen; a log past them is reached by its number.
    if (n > DirectoryFile::slotCount) context.out << " (past the fifteen the main screen lists: M and " << n << " open it)";
    context.out << "\n";
    return 0;
  }
};

}  // namespace

const CommandCode logAdd = commandCode<LogAdd>;

}  // namespace tanvel::commands
