// tanvel merge: a sync tool's conflict copies merged into the data files they are copies
// of, record by record, so that what another machine entered is not typed again. A copy
// whose every difference was merged moves into tanvel-merged-DATE/ (never deleted), so
// check is clean after; one with a record both machines changed stays until --theirs or
// --ours decides, and the status is 1.
#include <algorithm>
#include <filesystem>

// GCC 12 warns of a null dereference inside the standard library as it inlines CLI11's
// split here; the warning is false, and only the headers are exempt.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include "cli/CommandTable.h"
#include "data/CopyMerges.h"
#include "platform/FolderEntries.h"

namespace tanvel::commands {
namespace {

struct Merge {
  std::vector<std::string> files;
  bool dryRun = false, theirs = false, ours = false;

  static constexpr const char* again = "merge";

  void addOptions(CLI::App& command) {
    command.add_option("FILE", files, "Conflict copies in the data folder to merge (all that check finds when none)");
    command.add_flag("--dry-run", dryRun, "Say what would be added and what conflicts, writing nothing");
    CLI::Option* t = command.add_flag("--theirs", theirs, "Where both sides changed a record, slot or line, take the copy's");
    CLI::Option* o = command.add_flag("--ours", ours, "Where both sides changed a record, slot or line, keep the file's");
    t->excludes(o);
  }

  // A dry run writes nothing and may look while the screens hold the folder.
  Setup setup(Setup line) const { return dryRun ? static_cast<Setup>(line & ~takesLock) : line; }

  std::vector<ConflictCopy> chosenCopies(Context& context) const {
    std::vector<std::string> names = folderNames("merge");
    std::sort(names.begin(), names.end());
    std::vector<ConflictCopy> copies = conflictCopiesAmong(names);
    if (files.empty()) return copies;
    std::vector<ConflictCopy> chosen;
    for (const std::string& file : files) {
      const std::string name = std::filesystem::path(file).filename().string();
      const auto found = std::find_if(copies.begin(), copies.end(), [&](const ConflictCopy& c) { return c.name == name; });
      if (found == copies.end()) throw Refusal{file + " is no sync conflict copy of a data file in " + context.folder};
      if (std::none_of(chosen.begin(), chosen.end(), [&](const ConflictCopy& c) { return c.name == name; }))
        chosen.push_back(*found);
    }
    return chosen;
  }

  int run(Context& context) {
    const std::vector<ConflictCopy> copies = chosenCopies(context);
    if (copies.empty()) {
      context.out << "no conflict copies in " << context.folder << "\n";
      return 0;
    }
    const MergeChoice choice = theirs ? MergeChoice::theirs : ours ? MergeChoice::ours : MergeChoice::name;
    const MergePlan plan = planCopyMerges(copies, choice);
    int status = 0;
    for (const CopyMerge& merge : plan.merges) {
      context.out << merge.copy.name << " into " << merge.copy.original << ":";
      if (!merge.problem.empty()) {
        context.out << " not merged: " << merge.problem << "\n";
        status = 1;
        continue;
      }
      const MergeOutcome& outcome = merge.outcome;
      if (outcome.added.empty() && outcome.conflicts.empty()) context.out << " nothing the file does not hold";
      context.out << "\n";
      for (const std::string& line : outcome.added) context.out << "  " << line << "\n";
      for (const std::string& line : outcome.conflicts) context.out << "  " << line << "\n";
      if (merge.undecided) status = 1;
    }
    const std::size_t undecided =
        std::count_if(plan.merges.begin(), plan.merges.end(), [](const CopyMerge& m) { return m.undecided; });
    if (dryRun) {
      context.out << "dry run: nothing written\n";
      return status;
    }
    const std::string folder = applyCopyMerges(plan, "tanvel-merged-" + isoText(context.today));
    if (!folder.empty()) context.out << "merged copies moved into " << folder << "/\n";
    if (undecided) {
      context.out << undecided << (undecided == 1 ? " copy stays" : " copies stay")
                  << ": both sides changed what is named above; tanvel merge --theirs or --ours decides\n";
    }
    return status;
  }
};

}  // namespace

const CommandCode merge = commandCode<Merge>;

}  // namespace tanvel::commands
