// ImportRules: which columns give the values, their forms, what is renamed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/Numbers.h"
#include "import/Pattern.h"

// The rules an import reads a CSV file by: which columns give the record's values, how
// its dates and numbers are written, what is renamed. A small text file, a rule a line
// (README, "Import rules"):
//
//   # a comment
//   fields date, service, cost, notes, mileage   the columns by position
//   skip 1                                       rows at the top passed over
//   separator ;                                  , ; or tab
//   date-format %d.%m.%Y                         %d %m %Y %y
//   decimal-mark ,                               the thousands separator "." then
//   thousands-separator .                        , . ' space none
//   currency-sign any                            any (before or after), none
//   distance km                                  miles, km (made miles), km kept
//   currency EUR                                 the amounts', for a log without records
//   date %Date                                   a value from a column: %NAME, %"A NAME", %3
//   mileage %Odometer or %Mileage                the first of them the file has
//   cost %price * %gallons                       a product, to the cent
//   service Fuel                                 a fixed text
//   volume %gallons                              a fill-up's volume, in the log's unit
//   partial %partial_fuelup                      yes/no columns (1, true, yes, x; or
//   missed %missed_fuelup                        0, false, no, empty); full %IsFillToFull
//                                                is partial's opposite
//   ignore %Record                               a column left out of the dry run's list
//   map "Oil Change" to "Oil change"             a service renamed: the whole text,
//   map /oil.*filter/i to "Oil filter"           or a regular expression (PCRE2)
//   if %Description /tire/i                      rows that match (one column, or the row)
//     service Tires                              take these values instead
//     skip                                       or are passed over
namespace tanvel {

// The values of a record an import fills, in the order their problems are said.
// The last four are a fill-up's, kept beside its record in fuel.txt: the volume (a row
// without one is no fill-up), and whether the tank was filled full (`full`, or its
// opposite `partial`) and a fill-up before it was missed.
enum class RecordValue { date, storedDate, mileage, service, cost, volume, full, partial, missed };
inline constexpr std::size_t recordValueCount = 9;
// A fill-up's yes/no cell: 1, true, yes, y, x (and the German ja, wahr) in any case;
// 0, false, no, n, nein, falsch or nothing; none for anything else.
std::optional<bool> yesOrNo(std::string_view text);
// Its name in a rules file: "date", "stored-date", ...
const char* recordValueName(RecordValue value);

// A column a rule names: by its name in the header (or in the fields line), whatever its
// case and the blanks around it, or by its position from 1.
struct ColumnRef {
  std::string name;
  std::size_t position = 0;  // 0: by name
  int line = 0;              // the rules' line that names it
  std::string shown() const { return position ? std::to_string(position) : name; }
};

// Where a value comes from: the first of some columns the file has, the product of two
// (cost: price times quantity), or a fixed text.
struct ValueSource {
  std::vector<ColumnRef> columns;
  std::optional<ColumnRef> times;
  std::optional<std::string> fixed;
  int line = 0;
};
using ValueSources = std::array<std::optional<ValueSource>, recordValueCount>;

// A row's test in an if block: a pattern over one column, or over the whole row as its
// fields stand joined by the separator.
struct RowTest {
  std::optional<ColumnRef> column;
  Pattern pattern;
  std::string shown;  // the pattern as written, for messages
};

struct IfBlock {
  RowTest test;
  ValueSources values;
  bool skip = false;
  int line = 0;
};

// A service renamed: one that is the text exactly (blanks around it aside), or one the
// pattern matches, becomes `to`.
struct ServiceMap {
  std::optional<std::string> text;
  std::optional<Pattern> pattern;
  std::string shown;
  std::string to;
  int line = 0;
};

enum class Distance { miles, kilometresToMiles, kilometresKept };

struct ImportRules {
  std::string name;  // the rules file as named, for messages
  int lines = 0;
  std::optional<std::vector<std::string>> fields;  // names by position; else the header names them
  std::size_t skip = 0;
  char separator = ',';
  std::string dateFormat;  // empty: YYYY-MM-DD or month-day-year
  NumberForm numbers{'.', ",", true, true};
  bool thousandsStated = false;
  Distance distance = Distance::miles;
  // The currency the file's amounts are in: a symbol or an ISO 4217 code.
  std::optional<std::string> currency;
  ValueSources values;
  std::vector<ColumnRef> ignored;
  std::vector<ServiceMap> maps;
  std::vector<IfBlock> ifs;

  // A command line's --decimal-mark: the thousands separator follows the mark unless the
  // rules name one.
  void setDecimalMark(char mark);
};

// The rules of a file's text, or each line that does not read as "NAME:LINE: what is
// wrong".
struct RulesReading {
  std::optional<ImportRules> rules;
  std::vector<std::string> problems;
};
RulesReading readImportRules(std::string_view text, const std::string& name);

// A separator as the rules and --separator name it: ",", ";", "tab" (or a tab itself,
// "\t"); none for anything else.
std::optional<char> separatorNamed(std::string_view text);

// The rules of TANVEL's own export, the import's default (data/import/tanvel.rules,
// built into the program).
extern const char* const defaultRulesText;
ImportRules defaultImportRules();

}  // namespace tanvel
