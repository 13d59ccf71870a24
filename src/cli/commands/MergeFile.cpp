// tanvel merge-file BASE OURS THEIRS PATH: git's merge driver for the data files (%O %A
// %B %P). Git hands temporary names, so PATH says which data file the three are; the
// merge is written into OURS, and a record both branches changed differently keeps ours
// and is named on standard error, status 1, so that git stops at the conflict.
#include <filesystem>

#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "data/DataFileMerge.h"

namespace tanvel::commands {
namespace {

struct MergeFile {
  std::string base, ours, theirs, path;
  std::string baseBytes, ourBytes, theirBytes;

  void addOptions(CLI::App& command) {
    command.add_option("BASE", base, "The common ancestor (git's %O)")->required();
    command.add_option("OURS", ours, "This branch's version, where the merge is written (git's %A)")->required();
    command.add_option("THEIRS", theirs, "The other branch's version (git's %B)")->required();
    command.add_option("PATH", path, "The data file's name in the work tree (git's %P)")->required();
  }

  void check(Context& context) {
    baseBytes = context.readInput(base, largestDataFile, "any data file", true);
    ourBytes = context.readInput(ours, largestDataFile, "any data file", true);
    theirBytes = context.readInput(theirs, largestDataFile, "any data file", true);
  }

  int run(Context& context) {
    const std::string name = std::filesystem::path(path).filename().string();
    const std::optional<DataFileName> file = dataFileName(name);
    if (!file) throw Refusal{path + " is no data file (TANLIST.DAT, TNVL<n>.DAT, tanstrg.dat or a side file)"};
    const MergeOutcome outcome = mergeThreeWay(file->kind, name, baseBytes, ourBytes, theirBytes);
    if (outcome.changed) context.writeOutput(ours, outcome.bytes);
    for (const std::string& conflict : outcome.conflicts) context.err << "tanvel: " << conflict << "\n";
    return outcome.conflicts.empty() ? 0 : 1;
  }
};

}  // namespace

const CommandCode mergeFile = commandCode<MergeFile>;

}  // namespace tanvel::commands
