// Two versions of one data file merged unit by unit.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataFileNames.h"

// Two versions of one data file merged unit by unit: records, slots or lines. A record
// has a fixed place and the screens never delete one, so what another machine added is
// found by place and content and can be added again here without typing it.
namespace tanvel {

// Who wins where both sides changed the same unit: nobody (the unit is named and this
// side keeps its own), this side, or the other.
enum class MergeChoice { name, ours, theirs };

// One choice for every unit, or other choices for some, by record, slot or line number.
struct MergeChoices {
  MergeChoice all = MergeChoice::name;
  std::map<std::size_t, MergeChoice> at;
  MergeChoices(MergeChoice every = MergeChoice::name) : all(every) {}  // NOLINT: a choice for all reads as one
  MergeChoice operator()(std::size_t number) const {
    const auto found = at.find(number);
    return found == at.end() ? all : found->second;
  }
};

struct MergeOutcome {
  std::string bytes;                   // the merged file
  std::vector<std::string> added;      // what the other side brought: "record 4: ..."
  std::vector<std::string> conflicts;  // "TNVL1.DAT record 3: here ..., in the copy ...; kept here"
  // Beside each conflict: its record, slot or line number while it waits for a choice,
  // 0 once a choice decided it.
  std::vector<std::size_t> openAt;
  bool changed = false;                // bytes differ from this side's
  // The directory's: each log it took that holds records, as its record file's name and
  // the slot's text ("TANLIST.DAT slot 3 \"Red car\""); the records come in that file.
  std::vector<std::pair<std::string, std::string>> logsTaken;
};

// A sync tool's copy merged into the file in use (`name` is the file's name, for the
// texts). Record files: the file's records stay; the copy's records it does not hold
// go into its free records from its first one on, in the copy's order, each once; a
// record at the same place with the same date and mileage but another service or cost
// is one both machines changed. The directory: the copy's logs in slots free here are
// added, a slot both hold under other names is a conflict, and a slot's last entry is
// the later of the two. The text files: lines the copy adds go to their section, a line
// both changed (the same service, log or fill) is a conflict.
MergeOutcome mergeConflictCopy(DataFileKind kind, std::string_view name, std::string_view here,
                               std::string_view copy, const MergeChoices& choices = {});

// Three versions of one file as a version control system hands them: what only one side
// changed from `base` takes that side's; what both added is all kept, ours first; what
// both changed differently is a conflict, ours kept. Conflicts name "ours" and "theirs".
MergeOutcome mergeThreeWay(DataFileKind kind, std::string_view name, std::string_view base,
                           std::string_view ours, std::string_view theirs);

}  // namespace tanvel
