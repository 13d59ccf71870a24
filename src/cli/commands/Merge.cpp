// tanvel merge: a sync tool's conflict copies merged into the data files they are copies
// of, record by record, so that what another machine entered is not typed again. A copy
// whose every difference was merged moves into tanvel-merged-DATE/ (never deleted), so
// check is clean after; one with a record both machines changed stays until --theirs or
// --ours decides it, for all its conflicts or, named as FILE:N, for one, and the status is 1.
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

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

struct Merge final : Command {
  std::vector<std::string> files;
  bool dryRun = false, theirs = false, ours = false;

  const char* again() const override { return "merge"; }

  void addOptions(CLI::App& command) override {
    command.add_option("FILE", files,
                       "Conflict copies in the data folder to merge (all that check finds when none); FILE:N, with "
                       "--theirs or --ours, decides only record, slot or line N of FILE's copies (FILE is a copy or "
                       "the file it is a copy of: TNVL1.DAT:3)");
    command.add_flag("--dry-run", dryRun, "Say what would be added and what conflicts, writing nothing");
    CLI::Option* t = command.add_flag("--theirs", theirs, "Where both sides changed a record, slot or line, take the copy's");
    CLI::Option* o = command.add_flag("--ours", ours, "Where both sides changed a record, slot or line, keep the file's");
    t->excludes(o);
  }

  // A dry run writes nothing and may look while the screens hold the folder.
  Setup setup(Setup line) const override { return dryRun ? static_cast<Setup>(line & ~takesLock) : line; }

  // What each copy chosen gets: the choice for all its conflicts, or for the units named.
  std::map<std::string, MergeChoices> choicesByCopy;

  static std::optional<std::size_t> unitNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    const std::size_t n = std::stoul(std::string(digits));
    return n == 0 ? std::nullopt : std::optional(n);
  }

  std::vector<ConflictCopy> chosenCopies(Context& context, MergeChoice choice) {
    std::vector<std::string> names = folderNames("merge");
    std::sort(names.begin(), names.end());
    std::vector<ConflictCopy> copies = conflictCopiesAmong(names);
    if (files.empty()) {
      for (const ConflictCopy& copy : copies) choicesByCopy.emplace(copy.name, choice);
      return copies;
    }
    std::vector<ConflictCopy> chosen;
    std::map<std::string, bool> wholly;
    for (const std::string& file : files) {
      std::string name = std::filesystem::path(file).filename().string();
      std::optional<std::size_t> unit;
      const std::size_t colon = name.rfind(':');
      if (colon != std::string::npos && (unit = unitNumber(std::string_view(name).substr(colon + 1)))) {
        if (choice == MergeChoice::name) throw Refusal{file + ": --theirs or --ours says how to decide it"};
        name.resize(colon);
      }
      bool any = false;
      for (const ConflictCopy& copy : copies) {
        // A unit names the file's conflicts in every copy of it, as the conflict lines do.
        if (copy.name != name && !(unit && copy.original == name)) continue;
        any = true;
        if (std::none_of(chosen.begin(), chosen.end(), [&](const ConflictCopy& c) { return c.name == copy.name; })) {
          chosen.push_back(copy);
          choicesByCopy.emplace(copy.name, MergeChoice::name);
        }
        if (unit) choicesByCopy[copy.name].at[*unit] = choice;
        else wholly[copy.name] = true;
      }
      if (!any) throw Refusal{file + " is no sync conflict copy of a data file in " + context.folder};
    }
    for (const auto& [copy, all] : wholly) choicesByCopy[copy] = MergeChoices(choice);
    return chosen;
  }

  int run(Context& context) override {
    const MergeChoice choice = theirs ? MergeChoice::theirs : ours ? MergeChoice::ours : MergeChoice::name;
    const std::vector<ConflictCopy> copies = chosenCopies(context, choice);
    if (copies.empty()) {
      context.out << "no conflict copies in " << context.folder << "\n";
      return 0;
    }
    const MergePlan plan =
        planCopyMerges(copies, [&](const ConflictCopy& copy) { return choicesByCopy.at(copy.name); });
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
      for (std::size_t i = 0; i < outcome.conflicts.size(); ++i) {
        context.out << "  " << outcome.conflicts[i];
        if (const std::size_t at = outcome.openAt[i])
          context.out << " (--theirs " << merge.copy.original << ":" << at << " takes the copy's)";
        context.out << "\n";
      }
      for (const auto& [slot, file] : merge.recordsMissing) {
        context.out << "  " << slot << ": its records, " << file << ", are not here; bring " << file
                    << " from the other machine, or merge its conflict copy\n";
        status = 1;
      }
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
                  << ": both sides changed what is named above; tanvel merge --theirs or --ours decides all, "
                     "FILE:N one\n";
    }
    return status;
  }
};

}  // namespace

const CommandCode merge = commandCode<Merge>;

}  // namespace tanvel::commands
