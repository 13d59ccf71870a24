// tanvel backup: the data folder's files in one .tar.gz with each one's size and
// SHA-256, taken under the folder lock; backup --check reads an archive back as a
// restore would, and restores nothing.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "formats/TextTable.h"
#include "data/FolderBackup.h"
#include "formats/Backup.h"
#include "formats/Digest.h"

namespace tanvel::commands {
namespace {

constexpr const char* anyBackup = "any TANVEL backup";

struct Backup {
  std::string output;
  std::string checked;
  CLI::Option* outputOption = nullptr;
  CLI::Option* checkOption = nullptr;
  std::string archive;

  void addOptions(CLI::App& command) {
    outputOption = command
                       .add_option("-o,--output", output,
                                   "The archive to write (default: tanvel-backup-YYYY-MM-DD.tar.gz, today's date, in "
                                   "the current directory)")
                       ->type_name("FILE");
    checkOption = command.add_option("--check", checked, "Check the archive FILE as a restore would, restoring nothing")
                      ->type_name("FILE");
  }

  void check(Context& context) {
    if (outputOption->count() > 0 && output.empty()) context.usage("-o needs a file name");
    if (checkOption->count() == 0) return;
    if (outputOption->count() > 0) context.usage("--check writes nothing; give it without -o");
    archive = context.readInput(checked, largestBackupArchive, anyBackup);
  }

  Setup setup(Setup line) const { return checkOption->count() > 0 ? noSetup : line; }

  static constexpr const char* again = "back up";

  int run(Context& context) {
    if (checkOption->count() > 0) return verify(context);
    // The dated name is known in advance: a FIFO planted there would hang the backup
    // with the folder locked.
    if (output.empty()) context.checkMadeUpOutputs({backupFileName(context.today)});
    const std::vector<NamedBytes> files = readDataFiles();
    // A folder named by mistake would give an archive of nothing, night after night.
    if (files.empty()) throw Refusal{"the data folder " + context.folder + " holds no data files; nothing backed up"};
    // Stamped with the day, so that a backup of the same files on the same day is the same bytes.
    const BackupArchive made = makeBackupArchive(files, dayNumber(context.today) * 86400L);
    if (!made.problem.empty()) throw Refusal{"no backup made: " + made.problem};
    context.writeOutput(output.empty() ? backupFileName(context.today) : output, made.bytes);
    return 0;
  }

  int verify(Context& context) const {
    const BackupContents contents = readBackupArchive(archive);
    if (!contents.ok()) throw Refusal{checked + ": " + contents.problem};
    TextTable table({TextTable::Align::left, TextTable::Align::right, TextTable::Align::left});
    for (const NamedBytes& file : contents.files) {
      table.add({file.name, std::to_string(file.bytes.size()), sha256Hex(file.bytes)});
    }
    context.out << table.text() << checked << ": " << contents.files.size()
                << (contents.files.size() == 1 ? " file" : " files")
                << ", each of the size and SHA-256 its manifest gives; a restore would take it\n";
    return 0;
  }
};

}  // namespace

const CommandCode backup = commandCode<Backup>;

}  // namespace tanvel::commands
