// Problems said once a cause, the program's own export, look-alike formats, map lines.
#include "import/ImportExplained.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "core/Cp437.h"
#include "core/Text.h"
#include "import/Csv.h"
#include "import/ImportFormats.h"

namespace tanvel {
namespace {

// "2-5, 9, 12-40": the lines as runs, the first few of them.
std::string linesShown(const std::vector<int>& lines) {
  // `lines` is expected to ascend. For 2, 3, 4, 5, 9 this gives "2-5, 9". A repeated number does
  // not extend a run but begins a new one.
  std::string out;
  std::size_t runs = 0;
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t j = i;
    while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) ++j;
    // The fifth run is cut off before it is written, so a long list stays one readable line.
    if (++runs > 4) return out + ", ...";
    out += (out.empty() ? "" : ", ") + std::to_string(lines[i]) + (j > i ? "-" + std::to_string(lines[j]) : "");
    // The loop has no step of its own: this jump past the run's end is what moves it on.
    i = j + 1;
  }
  return out;
}

// The cause of a problem: its text without the values it quotes or the numbers it
// reads them as.
std::string causeOf(std::string_view what) {
  // The result is only a key for grouping, not for showing: `"12x" is above 1,000.5` becomes `""
  // is above #`, the same as for any other value and limit.
  std::string out;
  bool quoted = false;
  const auto digit = [&](std::size_t i) { return i < what.size() && what[i] >= '0' && what[i] <= '9'; };
  for (std::size_t i = 0; i < what.size(); ++i) {
    const char c = what[i];
    if (c == '"') {
      quoted = !quoted;
      // The pair is written at the closing quote, so a quote never closed drops the rest of the
      // text from the key.
      if (!quoted) out += "\"\"";
    } else if (!quoted) {
      // A number, its point or comma between digits included, is one mark.
      const bool inNumber = digit(i) || ((c == '.' || c == ',') && !out.empty() && out.back() == '#' && digit(i + 1));
      // Digits after a '#' add nothing, so 5 and 5000 give the same key.
      if (!inNumber || out.empty() || out.back() != '#') out += inNumber ? '#' : c;
    }
  }
  return out;
}

std::string lowered(std::string_view text) { return asciiLowered(text); }

// The names of the header row, ASCII-lowered and without the blanks around them, so callers must
// compare with lower-case names. Only the text up to the first newline is parsed, or all of it if
// there is none, which spares reading the whole file.
std::vector<std::string> headerNames(std::string_view csv, char separator) {
  std::vector<std::string> names;
  bool first = true;
  readCsv(csv.substr(0, csv.find('\n')), separator, [&](CsvRow row) {
    if (!first) return;
    first = false;
    for (const CsvField& field : row) {
      std::string_view name = field.text;
      while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
      while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
      names.push_back(lowered(name));
    }
  });
  return names;
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  // The blank added at the end closes the last word, which would otherwise never be pushed.
  for (char c : std::string(text) + " ") {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (letter) {
      word += asciiLower(c);
    } else if (!word.empty()) {
      // Words under three characters, such as "of", are left out so that they do not count as
      // something two services share.
      if (word.size() >= 3) out.push_back(word);
      word.clear();
    }
  }
  return out;
}

// The Levenshtein distance, ASCII case ignored, kept in one row of the table instead of all of it:
// "oil" to "Oils" is 1.
std::size_t edits(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The old value is saved before it is overwritten, since the next column needs it as its
      // diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (asciiLower(a[i - 1]) == asciiLower(b[j - 1]) ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// A pattern that matches the service as it came, whatever its case; "&" and "and" alike.
std::string patternOf(const std::string& service) {
  // "Oil & filter" gives `/^Oil (&|and) filter$/i`. An "and" counts only as a whole word, so
  // "brand" and "handle" stay as they are.
  std::string out = "/^";
  for (std::size_t i = 0; i < service.size(); ++i) {
    const char c = service[i];
    if (c == '&' || (service.compare(i, 3, "and") == 0 && (i == 0 || service[i - 1] == ' ') &&
                     (i + 3 == service.size() || service[i + 3] == ' '))) {
      out += "(&|and)";
      // Two of the three letters are skipped here, the last by the loop's own step.
      if (c != '&') i += 2;
    } else {
      // Characters with a meaning in a pattern are escaped to match themselves, and the slash too,
      // as it would end the pattern.
      if (std::string_view("\\^$.|?*+()[]{}/").find(c) != std::string_view::npos) out += '\\';
      out += c;
    }
  }
  return out + "$/i";
}

}  // namespace

// Works in two passes: the first groups the problems by causeOf and holds a place in `out` for
// each new cause, the second writes the lines once every row of a cause is known. The causes so
// keep the order in which they first came up.
std::vector<std::string> problemsByCause(const std::vector<std::string>& problems, const std::string& fileName) {
  struct Cause {
    std::string first;  // the first row's problem, after its line
    std::vector<int> lines;
    std::size_t firstIndex;
  };
  std::map<std::string, Cause> causes;
  std::vector<std::string> out;
  std::vector<std::pair<std::size_t, std::string>> order;  // where each goes among the lines said
  const std::string prefix = fileName + ":";
  for (const std::string& problem : problems) {
    std::size_t end = prefix.size();
    while (end < problem.size() && problem[end] >= '0' && problem[end] <= '9') ++end;
    // A problem that does not begin with the file's name, a line number and ": " passes through
    // unchanged. The check for at least one digit also keeps std::stoi below from throwing on an
    // empty text.
    if (problem.compare(0, prefix.size(), prefix) != 0 || end == prefix.size() || problem.compare(end, 2, ": ") != 0) {
      out.push_back(problem);
      continue;
    }
    const std::string what = problem.substr(end + 2);
    const int line = std::stoi(problem.substr(prefix.size(), end - prefix.size()));
    // try_emplace leaves a cause already there alone, so the text shown, with its quoted values,
    // is that of the first row.
    auto [it, fresh] = causes.try_emplace(causeOf(what), Cause{what, {}, out.size()});
    it->second.lines.push_back(line);
    if (fresh) out.push_back(it->first);  // a place held, filled in below
  }
  // The held places are found again by their key. Rows 3, 4 and 9 of one cause become "FILE: rows
  // 3-4, 9 (3 rows): " and the first row's text.
  for (std::string& said : out) {
    const auto it = causes.find(said);
    if (it == causes.end()) continue;
    const Cause& cause = it->second;
    said = cause.lines.size() == 1 ? prefix + std::to_string(cause.lines.front()) + ": " + cause.first
                                   : fileName + ": rows " + linesShown(cause.lines) + " (" +
                                         std::to_string(cause.lines.size()) + " rows): " + cause.first;
  }
  return out;
}

// Both columns must be there, since either name alone could occur in another program's file.
bool isOwnExport(std::string_view csv) {
  const std::vector<std::string> names = headerNames(csv, ',');
  const auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
  return has("record") && has("stored date");
}

// Rows with a record number come first, ascending, then those without, in the file's order: 7,
// none, 3 becomes 3, 7, none.
void orderByRecord(std::vector<ImportedRow>& rows) {
  const auto before = [](const ImportedRow& a, const ImportedRow& b) {
    return a.record && (!b.record || *a.record < *b.record);
  };
  // An export read back unchanged is in record order already, and is only looked at.
  if (!std::is_sorted(rows.begin(), rows.end(), before)) std::stable_sort(rows.begin(), rows.end(), before);
}

// Tries the file on each format whose columns its header has, and returns the name of the one with
// the fewest problems, or an empty string if none does better than `problems`.
std::string lookalikeFormat(std::string_view csv, const std::vector<NamedRules>& formats, const ImportOptions& options,
                            std::size_t problems) {
  // The columns of the program's own export and the other names its rules take.
  static const std::set<std::string> own{"date", "odometer", "mileage", "description", "service",
                                         "notes", "cost", "record", "stored date"};
  const std::vector<std::string> header = headerNames(csv, ',');
  const bool foreign = std::any_of(header.begin(), header.end(), [](const std::string& n) { return !own.count(n); });
  if (!foreign || isOwnExport(csv)) return {};
  std::string best;
  // Starting from the caller's count, with a strict comparison below, means a format must do
  // better to be named; on a tie the earlier one stays.
  std::size_t fewest = problems;
  for (const NamedRules& format : formats) {
    if (format.rules.fields) continue;
    // Every value the rules take from a column finds one of its columns in the header.
    const std::vector<std::string> names = headerNames(csv, format.rules.separator);
    const auto named = [&](const ColumnRef& ref) {
      // Only a column given by name can speak for a format; one given by position would fit nearly
      // any file.
      return ref.position == 0 && std::find(names.begin(), names.end(), lowered(ref.name)) != names.end();
    };
    bool columnsFound = true;
    for (const std::optional<ValueSource>& source : format.rules.values) {
      // A fixed value needs no column, and one of a source's alternative columns is enough.
      if (source && !source->fixed) columnsFound = columnsFound && std::any_of(source->columns.begin(), source->columns.end(), named);
    }
    if (!columnsFound) continue;
    // Only the number of problems is used, so the format's name can stand in for the file's.
    const ImportCheck check = checkImport(csv, format.name, format.rules, options);
    if (check.problems.size() < fewest) {
      best = format.name;
      fewest = check.problems.size();
    }
  }
  return best;
}

// One map line for each of the commonest unmatched services, aimed at the preset that shares the
// most words with it.
std::vector<std::string> mapSuggestions(const ServiceCounts& services, const PresetTable* presets) {
  std::vector<std::string> out;
  for (const auto& [service, count] : services.commonestUnmatched) {
    (void)count;
    // Without presets, or with no word shared, the service is mapped to its own text, for the user
    // to edit.
    std::string target = service;
    std::size_t bestShared = 0, bestEdits = 0;
    if (presets) {
      const std::vector<std::string> mine = words(service);
      for (const std::string& stored : presets->entries) {
        const std::string preset(withoutTrailingBlanks(stored));
        if (preset.empty()) continue;
        std::size_t shared = 0;
        for (const std::string& w : words(preset)) shared += std::count(mine.begin(), mine.end(), w) > 0;
        const std::size_t distance = edits(service, preset);
        // Shared words decide first and the edit distance only breaks ties: for "oil filter
        // change", "Change oil" (2 shared) beats "Oil filter" (also 2) only if it takes fewer
        // edits.
        if (shared > bestShared || (shared == bestShared && shared > 0 && distance < bestEdits)) {
          bestShared = shared;
          bestEdits = distance;
          target = cp437ToUtf8(preset);
        }
      }
    }
    std::string quoted;
    // A quote or backslash would end or alter the quoted text, so each gets a backslash before it.
    for (char c : target) quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    out.push_back("map " + patternOf(service) + " to \"" + quoted + "\"");
  }
  return out;
}

std::vector<NamedRules> otherShippedFormats(const std::function<std::string(const std::string& path)>& read) {
  std::vector<NamedRules> formats;
  // The try surrounds the whole loop: a Refusal ends it, and the formats read until then are still
  // returned. A format whose rules do not read is just left out.
  try {
    for (const ShippedFormat& format : shippedFormats()) {
      if (format.name == "tanvel") continue;
      RulesReading reading = readImportRules(read(shippedFormat(format.name)), format.name);
      if (reading.rules) formats.push_back({format.name, std::move(*reading.rules)});
    }
  } catch (const Refusal&) {
  }
  return formats;
}

}  // namespace tanvel
