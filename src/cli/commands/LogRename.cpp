// tanvel log rename: a log's name replaced; its number and last entry stay.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "cli/Options.h"
#include "cli/commands/LogName.h"
#include "data/LogAdditions.h"

namespace tanvel::commands {
namespace {

// Gives the log in one directory slot a new name. The check step turns the typed name into the
// bytes a slot stores, and run depends on that result: it looks up the slot, opens the directory
// and hands those bytes to renameLog.
struct LogRename {
  static constexpr const char* again = "rename the log";

  int log = 0;
  std::string name;
  std::string stored;

  void addOptions(CLI::App& command) {
    decimal(command.add_option("N", log, "The log's number"))->required()->check(CLI::Range(1, lastAddressableSlot));
    command.add_option("NAME", name, "Its new name, up to 55 characters")->required();
  }

  void check(Context& context) { stored = storedLogName(context, name); }

  int run(Context& context) {
    // Fetched before the rename, because the closing message still needs the old name.
    const DirectoryEntry before = logSlot(context.directory, log, context.folder);
    DirectoryFile& directory = context.directory;
    directory.open();
    renameLog(directory, log, stored);
    // Prints the stored form, so a name cut to the field's width shows as it was kept.
    context.out << "log " << log << " renamed: " << fieldText(before.name()) << " is now " << fieldText(stored) << "\n";
    return 0;
  }
};

}  // namespace

const CommandCode logRename = commandCode<LogRename>;

}  // namespace tanvel::commands
