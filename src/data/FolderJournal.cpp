// The journal that makes a change of several folder entries whole or nothing.
#include "data/FolderJournal.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <sstream>

#include "core/Failure.h"
#include "platform/Files.h"
#include "platform/FolderEntries.h"

namespace tanvel {
namespace {

constexpr const char* firstLine = "TANVEL journal 1";

void writeJournal(const JournalPlan& plan, JournalStep step, const char* where) {
  replaceFile(journalFileName, journalText(plan, step), where);
}

// The journal first: what the staging folder still holds is then of no use, and a
// staging folder without a journal is taken away by the next program.
void finish(const char* where) {
  removeEntry(journalFileName, where);
  syncFolder(".", where, "the data folder");
  removeFolderTree(stagingFolderName, where);
  syncFolder(".", where, "the data folder");
}

// The name a failure is said of: the data folder's own rather than the staging one's.
const std::string& shownOf(const JournalRename& rename) {
  return rename.to.rfind(stagingFolderName, 0) == 0 ? rename.from : rename.to;
}

void syncAll(const std::set<std::string>& folders, const char* where) {
  for (const std::string& folder : folders) syncFolder(folder, where, folder);
}

// Stage `i` done again from where it stands: what is still at a source is renamed.
void runStage(const JournalPlan& plan, std::size_t i, const char* where) {
  std::set<std::string> folders;
  for (const JournalRename& rename : plan.stages[i]) {
    if (!entryExists(rename.from)) continue;  // done before the cut
    renameEntry(rename.from, rename.to, where, shownOf(rename));
    folders.insert(folderOf(rename.from));
    folders.insert(folderOf(rename.to));
  }
  syncAll(folders, where);
}

// Stages `last` down to the first moved back: what was moved, and whose source is free
// again, returns.
void undoStages(const JournalPlan& plan, std::size_t last, const char* where) {
  std::set<std::string> folders;
  for (std::size_t i = last + 1; i-- > 0;) {
    const std::vector<JournalRename>& stage = plan.stages[i];
    for (auto rename = stage.rbegin(); rename != stage.rend(); ++rename) {
      if (!entryExists(rename->to) || entryExists(rename->from)) continue;
      renameEntry(rename->to, rename->from, where, shownOf(*rename));
      folders.insert(folderOf(rename->from));
      folders.insert(folderOf(rename->to));
    }
  }
  syncAll(folders, where);
}

// From `step` on: each stage, then the step after it recorded before the next begins;
// or, undoing, every stage moved back.
void run(const JournalPlan& plan, JournalStep step, const char* where) {
  if (step.undoing) {
    undoStages(plan, step.stage, where);
    finish(where);
    return;
  }
  for (std::size_t i = step.stage; i < plan.stages.size(); ++i) {
    try {
      runStage(plan, i, where);
    } catch (Failure& failure) {
      if (i >= plan.reversible) {
        failure.detail += "; the next command completes the change";
        throw;
      }
      try {
        writeJournal(plan, {i, true}, where);
        undoStages(plan, i, where);
        finish(where);
      } catch (const Failure&) {
        if (entryExists(journalFileName)) failure.detail += "; the next command undoes what was done";
      }
      throw;
    }
    writeJournal(plan, {i + 1, false}, where);
  }
  finish(where);
}

}  // namespace

std::string journalText(const JournalPlan& plan, JournalStep step) {
  std::string text = std::string(firstLine) + "\n" + (step.undoing ? "undo " : "step ") + std::to_string(step.stage) +
                     "\nreversible " + std::to_string(plan.reversible) + "\n";
  for (const std::vector<JournalRename>& stage : plan.stages) {
    text += "stage\n";
    for (const JournalRename& rename : stage) text += "from " + rename.from + "\nto " + rename.to + "\n";
  }
  return text + "end\n";
}

namespace {

bool numberAfter(const std::string& line, std::string_view word, std::size_t& number) {
  if (line.rfind(word, 0) != 0 || line.size() == word.size()) return false;
  number = 0;
  for (std::size_t i = word.size(); i < line.size(); ++i) {
    if (line[i] < '0' || line[i] > '9' || number > 1'000'000) return false;
    number = number * 10 + static_cast<std::size_t>(line[i] - '0');
  }
  return true;
}

}  // namespace

bool readJournal(const std::string& text, JournalPlan& plan, JournalStep& step) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != firstLine || !std::getline(lines, line)) return false;
  step.undoing = line.rfind("undo ", 0) == 0;
  if (!numberAfter(line, step.undoing ? "undo " : "step ", step.stage)) return false;
  plan = {};
  if (!std::getline(lines, line) || !numberAfter(line, "reversible ", plan.reversible)) return false;
  while (std::getline(lines, line)) {
    if (line == "end") {
      const std::size_t stages = plan.stages.size();
      const bool inRange = step.undoing ? step.stage < std::min(stages, plan.reversible) : step.stage <= stages;
      return inRange && plan.reversible <= stages && !std::getline(lines, line);
    }
    if (line == "stage") {
      plan.stages.emplace_back();
      continue;
    }
    std::string to;
    if (plan.stages.empty() || line.rfind("from ", 0) != 0 || !std::getline(lines, to) || to.rfind("to ", 0) != 0) {
      return false;
    }
    plan.stages.back().push_back({line.substr(5), to.substr(3)});
  }
  return false;  // no end: not a journal this program wrote whole
}

void beginStaging(const char* where) {
  makeFolder(stagingFolderName, where);
  syncFolder(".", where, "the data folder");
}

void abandonStaging(const char* where) {
  removeFolderTree(stagingFolderName, where);
  syncFolder(".", where, "the data folder");
}

void commitJournal(const JournalPlan& plan, const char* where) {
  for (const std::vector<JournalRename>& stage : plan.stages) {
    for (const JournalRename& rename : stage) {
      if ((rename.from + rename.to).find('\n') != std::string::npos) {
        throw Failure{Failure::badFileName, where, rename.from + ": a path with a line break in it cannot be journaled"};
      }
    }
  }
  writeJournal(plan, {}, where);
  run(plan, {}, where);
}

bool changePending() { return entryExists(journalFileName) || entryExists(stagingFolderName); }

void completePendingChange(const char* where) {
  if (!entryExists(journalFileName)) {
    if (entryExists(stagingFolderName)) abandonStaging(where);
    return;
  }
  JournalPlan plan;
  JournalStep step;
  if (!readJournal(readWholeFile(journalFileName, where), plan, step)) {
    throw Failure{Failure::badFileName, where,
                  std::string(journalFileName) +
                      " does not read: a change of several files was cut short and cannot be completed; look at " +
                      stagingFolderName + " before removing both"};
  }
  run(plan, step, where);
}

}  // namespace tanvel
