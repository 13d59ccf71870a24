// Two versions of a data file merged record by record, slot by slot, line by line.
#include "data/DataFileMerge.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "core/Date.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "data/DirectoryEntry.h"
#include "data/LogRecord.h"
#include "data/RecordFile.h"

namespace tanvel {
namespace {

// How the texts name the two sides.
struct Sides {
  const char* ours;    // "here"
  const char* theirs;  // "in the copy"
  const char* keptOurs;
  const char* keptTheirs;
};
constexpr Sides copySides{"here", "in the copy", "kept here", "kept the copy's"};
constexpr Sides gitSides{"ours", "theirs", "kept ours", "kept theirs"};

// ---- units of fixed size ------------------------------------------------------------

template <class Unit>
Unit unitAt(std::string_view file, std::size_t index) {
  Unit unit;
  const std::size_t start = index * Unit::size;
  if (start < file.size()) std::memcpy(unit.bytes.data(), file.data() + start, std::min(Unit::size, file.size() - start));
  return unit;
}

template <class Unit>
std::size_t unitCount(std::string_view file) {
  return (file.size() + Unit::size - 1) / Unit::size;
}

template <class Unit>
bool same(const Unit& a, const Unit& b) {
  return a.bytes == b.bytes;
}

// The units back as a file of `length` bytes at least, in whole blocks of `block`.
template <class Unit>
std::string unitsFile(const std::vector<Unit>& units, std::size_t length, std::size_t block) {
  std::size_t last = units.size();
  while (last > 0 && std::all_of(units[last - 1].bytes.begin(), units[last - 1].bytes.end(), [](char c) { return c == 0; }))
    --last;
  std::size_t size = std::max(length, last * Unit::size);
  size = (size + block - 1) / block * block;
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < units.size() && i * Unit::size < size; ++i)
    std::memcpy(bytes.data() + i * Unit::size, units[i].bytes.data(), std::min(Unit::size, size - i * Unit::size));
  return bytes;
}

// ---- records ------------------------------------------------------------------------

std::string recordText(const LogRecord& r) {
  return "\"" + fieldText(r.service()) + "\" " + decimalPlaces(r.cost(), 2);
}

std::string addedRecordText(std::string_view name, std::size_t k, const LogRecord& r) {
  return std::string(name) + " record " + std::to_string(k) + ": added " + fieldText(r.date()) + " " +
         decimalText(r.mileage()) + " " + recordText(r);
}

std::string recordConflict(std::string_view name, std::size_t k, const LogRecord& ours, const LogRecord& theirs,
                           const Sides& sides, bool keptTheirs) {
  return std::string(name) + " record " + std::to_string(k) + ": " + sides.ours + " " + recordText(ours) + ", " +
         sides.theirs + " " + recordText(theirs) + "; " + (keptTheirs ? sides.keptTheirs : sides.keptOurs);
}

std::vector<LogRecord> recordsOf(std::string_view file) {
  std::vector<LogRecord> records(unitCount<LogRecord>(file));
  for (std::size_t i = 0; i < records.size(); ++i) records[i] = unitAt<LogRecord>(file, i);
  return records;
}

// Records go where the screens would add them: the first free record, then the next.
// A record's fields; the bytes after them are never given a value.
std::string fieldsOf(const LogRecord& r) { return std::string(r.bytes.data(), LogRecord::costOffset + 6); }

void addRecords(std::vector<LogRecord>& records, std::string_view name, const std::vector<LogRecord>& additions,
                MergeOutcome& outcome) {
  // A full log against a full copy is a billion comparisons one by one.
  std::unordered_set<std::string> held;
  for (const LogRecord& r : records)
    if (!r.isFree()) held.insert(fieldsOf(r));
  std::size_t next = 0;
  for (const LogRecord& record : additions) {
    if (!held.insert(fieldsOf(record)).second) continue;
    while (next < records.size() && !records[next].isFree()) ++next;
    if (next == records.size()) records.emplace_back();
    records[next] = record;
    outcome.added.push_back(addedRecordText(name, next + 1, record));
    outcome.changed = true;
  }
}

MergeOutcome mergeRecordCopy(std::string_view name, std::string_view here, std::string_view copy,
                             const MergeChoices& choices) {
  MergeOutcome outcome;
  std::vector<LogRecord> records = recordsOf(here);
  std::vector<LogRecord> additions;
  // A record the file holds anywhere is no change: the screens may have put the same
  // record at another place, and a merge run again finds its own additions so.
  std::unordered_set<std::string> held;
  for (const LogRecord& r : records)
    if (!r.isFree()) held.insert(fieldsOf(r));
  // The copy's log ends at its first free record, as every reader of a log ends.
  for (std::size_t k = 0; k < unitCount<LogRecord>(copy); ++k) {
    const LogRecord theirs = unitAt<LogRecord>(copy, k);
    if (theirs.isFree()) break;
    if (held.count(fieldsOf(theirs))) continue;
    // The same place, date and mileage: one record both machines changed. Two records of
    // one day and mileage at different places are two services done together.
    if (k < records.size() && !records[k].isFree() && records[k].date() == theirs.date() &&
        records[k].mileage() == theirs.mileage()) {
      const MergeChoice choice = choices(k + 1);
      if (choice == MergeChoice::ours) continue;
      outcome.conflicts.push_back(recordConflict(name, k + 1, records[k], theirs, copySides, choice == MergeChoice::theirs));
      outcome.openAt.push_back(choice == MergeChoice::name ? k + 1 : 0);
      if (choice == MergeChoice::theirs) {
        records[k] = theirs;
        outcome.changed = true;
      }
      continue;
    }
    additions.push_back(theirs);
  }
  addRecords(records, name, additions, outcome);
  outcome.bytes = outcome.changed ? unitsFile(records, here.size(), LogRecord::size) : std::string(here);
  return outcome;
}

MergeOutcome mergeRecordsThreeWay(std::string_view name, std::string_view base, std::string_view ours,
                                  std::string_view theirs) {
  MergeOutcome outcome;
  const std::size_t count =
      std::max({unitCount<LogRecord>(base), unitCount<LogRecord>(ours), unitCount<LogRecord>(theirs)});
  std::vector<LogRecord> records(count);
  std::vector<LogRecord> theirAdditions;
  for (std::size_t k = 0; k < count; ++k) {
    const LogRecord b = unitAt<LogRecord>(base, k), o = unitAt<LogRecord>(ours, k), t = unitAt<LogRecord>(theirs, k);
    records[k] = o;
    if (same(o, t) || same(t, b)) continue;
    // Past the base's records everything theirs holds is an addition, and goes after ours
    // in its own order, wherever ours ends.
    if (b.isFree()) {
      if (!t.isFree()) theirAdditions.push_back(t);
    } else if (same(o, b)) {
      records[k] = t;
    } else {
      outcome.conflicts.push_back(recordConflict(name, k + 1, o, t, gitSides, false));
      outcome.openAt.push_back(k + 1);
    }
  }
  addRecords(records, name, theirAdditions, outcome);
  outcome.bytes = unitsFile(records, ours.size(), LogRecord::size);
  outcome.changed = outcome.bytes != ours;
  return outcome;
}

// ---- the directory --------------------------------------------------------------------

std::string slotName(const DirectoryEntry& slot) { return "\"" + fieldText(slot.name()) + "\""; }

// A last entry as a day to compare; "new log" and anything else that is no date come first.
std::optional<std::tuple<int, int, int>> entryDay(const DirectoryEntry& slot) {
  const std::optional<Date> date = monthDayYear(slot.lastEntry(), 9999);
  if (!date) return std::nullopt;
  return std::tuple{date->year, date->month, date->day};
}

// The slot with the later of the two last entries; true when it took the other's.
bool takeLaterEntry(DirectoryEntry& slot, const DirectoryEntry& other) {
  if (entryDay(other) > entryDay(slot)) {
    slot.setLastEntry(other.lastEntry());
    return true;
  }
  return false;
}

bool sameLog(const DirectoryEntry& a, const DirectoryEntry& b) { return a.number() == b.number() && a.name() == b.name(); }

std::string slotConflict(std::string_view name, std::size_t n, const DirectoryEntry& ours, const DirectoryEntry& theirs,
                         const Sides& sides, bool keptTheirs) {
  return std::string(name) + " slot " + std::to_string(n) + ": " + sides.ours + " " + slotName(ours) + ", " +
         sides.theirs + " " + slotName(theirs) + "; " + (keptTheirs ? sides.keptTheirs : sides.keptOurs);
}

// The directory is written in blocks of 128 bytes, so its length stays a multiple of them.
constexpr std::size_t directoryBlock = 128;

MergeOutcome mergeDirectory(std::string_view name, const std::optional<std::string_view>& base, std::string_view ours,
                            std::string_view theirs, const MergeChoices& choices, const Sides& sides) {
  MergeOutcome outcome;
  const std::size_t count = std::max({base ? unitCount<DirectoryEntry>(*base) : 0, unitCount<DirectoryEntry>(ours),
                                      unitCount<DirectoryEntry>(theirs)});
  std::vector<DirectoryEntry> slots(count);
  for (std::size_t i = 0; i < count; ++i) {
    const DirectoryEntry o = unitAt<DirectoryEntry>(ours, i), t = unitAt<DirectoryEntry>(theirs, i);
    slots[i] = o;
    if (same(o, t)) continue;
    if (base) {
      const DirectoryEntry b = unitAt<DirectoryEntry>(*base, i);
      if (same(t, b)) continue;
      if (same(o, b)) {
        slots[i] = t;
        if (!t.freeForNewLog() && o.freeForNewLog()) outcome.added.push_back(std::string(name) + " slot " + std::to_string(i + 1) + ": added " + slotName(t));
        continue;
      }
    } else if (t.freeForNewLog()) {
      continue;  // a slot the copy does not use takes nothing away here
    } else if (o.freeForNewLog()) {
      slots[i] = t;
      outcome.added.push_back(std::string(name) + " slot " + std::to_string(i + 1) + ": added " + slotName(t));
      // A log still "new log" has no record file yet; one with an entry has records.
      if (t.lastEntry().substr(0, 7) != "new log")
        outcome.logsTaken.emplace_back(recordFileName(t.number()),
                                       std::string(name) + " slot " + std::to_string(i + 1) + " " + slotName(t));
      continue;
    }
    if (sameLog(o, t)) {
      takeLaterEntry(slots[i], t);
      continue;
    }
    const MergeChoice choice = choices(i + 1);
    if (choice == MergeChoice::ours) continue;
    outcome.conflicts.push_back(slotConflict(name, i + 1, o, t, sides, choice == MergeChoice::theirs));
    outcome.openAt.push_back(choice == MergeChoice::name ? i + 1 : 0);
    if (choice == MergeChoice::theirs) slots[i] = t;
  }
  outcome.bytes = unitsFile(slots, ours.size(), directoryBlock);
  outcome.changed = outcome.bytes != ours;
  if (!outcome.changed) outcome.bytes = std::string(ours);
  return outcome;
}

// ---- text files -------------------------------------------------------------------------

struct TextLine {
  std::string text;     // without its line end
  std::string section;  // intervals.txt's "[log N]" it lies under, lowered; "" before any
  std::string key;      // what it sets: a service, a log, a fill; "" for comments and blanks
};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool isSection(std::string_view line) {
  line = trimmed(line);
  return line.size() > 2 && line.front() == '[' && line.back() == ']';
}

// What a line sets. The presets are ten lines by place; the others name their service
// (up to the colon outside double quotes), their log ("log N"), or their log and record.
std::string lineKey(DataFileKind kind, std::string_view line, std::size_t index) {
  if (kind == DataFileKind::presets) return std::to_string(index);
  const std::string_view t = trimmed(line);
  if (t.empty() || t.front() == '#' || isSection(t)) return "";
  if (kind == DataFileKind::fuel) {
    const std::size_t first = t.find_first_of(" \t");
    const std::size_t second = first == std::string_view::npos ? first : t.find_first_of(" \t", t.find_first_not_of(" \t", first));
    return asciiLowered(t.substr(0, second));
  }
  bool quoted = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '"') quoted = !quoted;
    if (t[i] == ':' && !quoted) return asciiLowered(trimmed(t.substr(0, i)));
  }
  return asciiLowered(t);
}

struct TextFile {
  std::vector<TextLine> lines;
  bool endsWithNewline = true;
};

TextFile textLines(DataFileKind kind, std::string_view text) {
  TextFile file;
  file.endsWithNewline = text.empty() || text.back() == '\n';
  std::string section;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (kind == DataFileKind::intervals && isSection(line)) section = asciiLowered(trimmed(line));
    file.lines.push_back({std::string(line), section, lineKey(kind, line, file.lines.size())});
    start = end + 1;
  }
  return file;
}

std::string textOf(const TextFile& file) {
  std::string text;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    text += file.lines[i].text;
    if (i + 1 < file.lines.size() || file.endsWithNewline) text += '\n';
  }
  return text;
}

const TextLine* findLine(const TextFile& file, const TextLine& line) {
  for (const TextLine& l : file.lines)
    if (!l.key.empty() && l.key == line.key && l.section == line.section) return &l;
  return nullptr;
}

bool sameText(const TextLine* a, const TextLine* b) {
  if (!a || !b) return a == b;
  return trimmed(a->text) == trimmed(b->text);
}

// A new line goes after the last one of its section, or at the end under its header.
void insertLine(TextFile& file, const TextLine& line, const std::string& header) {
  std::optional<std::size_t> after;
  std::optional<std::size_t> firstSection;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const TextLine& l = file.lines[i];
    if (!firstSection && !l.section.empty()) firstSection = i;
    if (l.section == line.section && (!l.key.empty() || (isSection(l.text) && !line.section.empty()))) after = i;
  }
  file.endsWithNewline = true;
  if (after) {
    file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(*after + 1), line);
  } else if (line.section.empty()) {
    file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(firstSection.value_or(file.lines.size())), line);
  } else {
    file.lines.push_back({header, line.section, ""});
    file.lines.push_back(line);
  }
}

std::string lineConflict(std::string_view name, const TextLine& ours, const TextLine& theirs, std::size_t number,
                         const Sides& sides, bool keptTheirs) {
  return std::string(name) + " line " + std::to_string(number) + ": " + sides.ours + " \"" +
         std::string(trimmed(ours.text)) + "\", " + sides.theirs + " \"" + std::string(trimmed(theirs.text)) + "\"; " +
         (keptTheirs ? sides.keptTheirs : sides.keptOurs);
}

// The presets' entries are all there from the start: an empty one is what a copy fills.
bool emptyPreset(const TextLine& line) { return trimmed(line.text) == "\"\"" || trimmed(line.text).empty(); }

MergeOutcome mergeText(DataFileKind kind, std::string_view name, const std::optional<std::string_view>& baseText,
                       std::string_view oursText, std::string_view theirsText, const MergeChoices& choices, const Sides& sides) {
  MergeOutcome outcome;
  TextFile merged = textLines(kind, oursText);
  const TextFile base = textLines(kind, baseText.value_or(""));
  const TextFile theirs = textLines(kind, theirsText);
  std::string header;
  for (const TextLine& t : theirs.lines) {
    if (isSection(t.text)) header = t.text;
    if (t.key.empty()) continue;
    const TextLine* b = baseText ? findLine(base, t) : nullptr;
    TextLine* o = const_cast<TextLine*>(findLine(merged, t));
    if (sameText(o, &t) || (b && sameText(&t, b))) continue;
    const bool ourUnchanged = baseText ? sameText(o, b) : (o && kind == DataFileKind::presets && emptyPreset(*o));
    if (!o && !b) {
      insertLine(merged, t, header);
      outcome.added.push_back(std::string(name) + ": added \"" + std::string(trimmed(t.text)) + "\"");
      continue;
    }
    if (o && ourUnchanged) {
      o->text = t.text;
      outcome.added.push_back(std::string(name) + ": took \"" + std::string(trimmed(t.text)) + "\"");
      continue;
    }
    if (!o) continue;  // a line ours removed stays removed
    const std::size_t number = static_cast<std::size_t>(o - merged.lines.data()) + 1;
    const MergeChoice choice = choices(number);
    if (choice == MergeChoice::ours) continue;
    outcome.conflicts.push_back(lineConflict(name, *o, t, number, sides, choice == MergeChoice::theirs));
    outcome.openAt.push_back(choice == MergeChoice::name ? number : 0);
    if (choice == MergeChoice::theirs) o->text = t.text;
  }
  // A line theirs removed that ours left as it was goes too.
  if (baseText && kind != DataFileKind::presets) {
    std::erase_if(merged.lines, [&](const TextLine& o) {
      if (o.key.empty()) return false;
      const TextLine* b = findLine(base, o);
      return b && sameText(&o, b) && !findLine(theirs, o);
    });
  }
  outcome.bytes = textOf(merged);
  outcome.changed = outcome.bytes != oursText;
  if (!outcome.changed) outcome.bytes = std::string(oursText);
  return outcome;
}

}  // namespace

MergeOutcome mergeConflictCopy(DataFileKind kind, std::string_view name, std::string_view here, std::string_view copy,
                               const MergeChoices& choices) {
  switch (kind) {
    case DataFileKind::records: return mergeRecordCopy(name, here, copy, choices);
    case DataFileKind::directory: return mergeDirectory(name, std::nullopt, here, copy, choices, copySides);
    default: return mergeText(kind, name, std::nullopt, here, copy, choices, copySides);
  }
}

MergeOutcome mergeThreeWay(DataFileKind kind, std::string_view name, std::string_view base, std::string_view ours,
                           std::string_view theirs) {
  switch (kind) {
    case DataFileKind::records: return mergeRecordsThreeWay(name, base, ours, theirs);
    case DataFileKind::directory: return mergeDirectory(name, base, ours, theirs, MergeChoice::name, gitSides);
    default: return mergeText(kind, name, base, ours, theirs, MergeChoice::name, gitSides);
  }
}

}  // namespace tanvel
