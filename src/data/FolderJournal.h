// FolderJournal: several entries of the data folder changed whole or not at all.
#pragma once

#include <string>
#include <vector>

// A change of several entries of the data folder (the current directory) made whole or
// not at all, across a SIGKILL or a power loss at any moment. Whatever the change needs
// is first written into the staging folder inside the data folder and flushed; then the
// journal names the renames that put it in place, in stages, and the step reached; a
// program that takes the folder's lock finds a journal before anything else and
// completes it, or finds a staging folder without one and takes it away. Every rename
// stays inside one file system, so each is one step.
namespace tanvel {

inline constexpr const char* journalFileName = ".tanvel-journal";
inline constexpr const char* stagingFolderName = ".tanvel-staging";

struct JournalRename {
  std::string from;
  std::string to;
};

// The stages are done in order. The renames of one stage must not depend on each other
// (no entry is one's source and another's destination), so a stage cut short is done
// again by renaming what is still at its source.
// The first `reversible` stages only move entries to names that were free, so a failure
// in one of them (a full disk, EIO) is undone by moving them back; a stage after them
// renames over something (a file a link names) and is completed instead.
struct JournalPlan {
  std::vector<std::vector<JournalRename>> stages;
  std::size_t reversible = 0;
};

// Where a change stands: the stage to do next, or, undoing, the stage a failure met
// (it and those before it are moved back).
struct JournalStep {
  std::size_t stage = 0;
  bool undoing = false;
};

// The journal's text and its reading; a text that does not read gives false.
std::string journalText(const JournalPlan& plan, JournalStep step);
bool readJournal(const std::string& text, JournalPlan& plan, JournalStep& step);

// Makes the staging folder, empty. The caller holds the lock and has completed any
// change left pending (completePendingChange).
void beginStaging(const char* where);

// Takes the staging folder away with all it holds: a change given up before its journal.
void abandonStaging(const char* where);

// Writes the journal, does every stage, and takes the journal and the staging folder
// away. A failure in a reversible stage is undone before it is raised; a later one
// leaves the journal, which the next program completes.
void commitJournal(const JournalPlan& plan, const char* where);

// Whether a change was left pending: a journal or a staging folder is there.
bool changePending();

// Completes a journal left by a change cut short, or takes away a staging folder
// without one. The caller holds the folder's lock. Failures are raised (a journal that
// does not read is left for the user to look at).
void completePendingChange(const char* where);

}  // namespace tanvel
