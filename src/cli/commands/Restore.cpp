// tanvel restore: a backup's files back into a data folder, every one checked against
// the manifest before the first is written, under the folder lock.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "data/FolderBackup.h"
#include "formats/Backup.h"

namespace tanvel::commands {
namespace {

struct Restore final : Command {
  std::string file;
  bool force = false;
  std::vector<NamedBytes> files;

  void addOptions(CLI::App& command) override {
    command.add_option("FILE", file, "The backup archive (.tar.gz) that tanvel backup wrote")->required();
    command.add_flag("--force",
                     force,
                     "Restore into a folder that holds data files, moving them first into a folder "
                     "tanvel-replaced-YYYY-MM-DD inside it");
  }

  // The archive read and checked whole before the folder is entered (and made, when it
  // is not there): a refused one leaves no trace.
  void check(Context& context) override {
    const BackupContents contents = readBackupArchive(context.readInput(file, largestBackupArchive, "any TANVEL backup"));
    if (!contents.ok()) throw Refusal{file + ": " + contents.problem + "; nothing restored"};
    files = contents.files;
    context.makeOutputFolder(context.dir);
  }

  int run(Context& context) override {
    const RestoreOutcome outcome = restoreDataFiles(files, force, context.today);
    if (!outcome.restored) throw Refusal{"nothing restored into " + context.folder + ": " + outcome.refusal};
    context.out << context.folder << ": " << outcome.written.size()
                << (outcome.written.size() == 1 ? " file" : " files") << " restored from " << file << "\n";
    if (!outcome.replacedFolder.empty()) {
      const std::size_t moved = outcome.moved.size();
      context.out << (moved == 1 ? "the file it held before is in " : "the " + std::to_string(moved) + " files it held before are in ")
                  << context.folder << "/" << outcome.replacedFolder << "\n";
    }
    return 0;
  }
};

}  // namespace

const CommandCode restore = commandCode<Restore>;

}  // namespace tanvel::commands
