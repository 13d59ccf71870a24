// A rules file read line by line, and the built-in default rules.
#include "import/ImportRules.h"

#include "core/LogUnits.h"

#include <set>
#include <utility>

#include "import/DateFormat.h"
#include "core/Failure.h"
#include "platform/Utf8.h"
#include "data/LogRecord.h"

namespace tanvel {

std::optional<bool> yesOrNo(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  // The comparison is with the trimmed, lowercased word, so " Yes\r" is yes. A blank cell matches
  // the empty text among the no words and is false, while "2" matches neither list and gives
  // nothing, which callers must keep apart from false.
  std::string word(text);
  for (char& c : word) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  for (const char* yes : {"1", "true", "yes", "y", "x", "ja", "wahr"}) {
    if (word == yes) return true;
  }
  for (const char* no : {"", "0", "false", "no", "n", "nein", "falsch"}) {
    if (word == no) return false;
  }
  return std::nullopt;
}

// These names serve both ways: messages print them, and valueNamed() finds a keyword's value by
// comparing with them. Two values with one name would make the later one unreachable.
const char* recordValueName(RecordValue value) {
  switch (value) {
    case RecordValue::date: return "date";
    case RecordValue::storedDate: return "stored-date";
    case RecordValue::mileage: return "mileage";
    case RecordValue::service: return "service";
    case RecordValue::cost: return "cost";
    case RecordValue::volume: return "volume";
    case RecordValue::full: return "full";
    case RecordValue::partial: return "partial";
    case RecordValue::missed: return "missed";
  }
  return "";
}

// The mark and the thousands line may come in either order: a stated separator is kept here, and
// thousands() overwrites one derived from the mark.
void ImportRules::setDecimalMark(char mark) {
  numbers.decimalMark = mark;
  if (!thousandsStated) numbers.thousands = thousandsFor(mark);
}

std::optional<char> separatorNamed(std::string_view text) {
  if (text == "," || text == "comma") return ',';
  if (text == ";" || text == "semicolon") return ';';
  if (text == "tab" || text == "\\t" || text == "\t") return '\t';
  return std::nullopt;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the same characters, so it lives only as long as they do. Dropping
// "\r" as well lets files with CRLF line ends read like the others.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (isBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Only A to Z change; bytes of other letters in UTF-8 stay as they are.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  return out;
}

// The loop casts 0 to recordValueCount - 1, so a value added to RecordValue needs the count raised
// and a name in recordValueName(), or no rule can name it. The match is exact in case; fields()
// lowercases before it asks.
std::optional<RecordValue> valueNamed(std::string_view name) {
  for (std::size_t v = 0; v < recordValueCount; ++v) {
    const auto value = static_cast<RecordValue>(v);
    if (name == recordValueName(value)) return value;
  }
  return std::nullopt;
}

// A line that does not read: what is wrong, said by the parser as it finds it.
struct LineProblem {
  // Thrown without a line number, which run() adds when it catches it. The throw abandons the rest
  // of the line, so one line throws at most one problem.
  std::string what;
};

// The words of one line, read from the left.
class Words {
 public:
  // From here on rest_ is empty or starts with a character that is no blank, and each read
  // restores that through advance(). The tests with peek() depend on it.
  explicit Words(std::string_view text) : rest_(trimmed(text)) {}

  bool empty() const { return rest_.empty(); }
  std::string_view rest() const { return rest_; }
  char peek() const { return rest_.empty() ? '\0' : rest_.front(); }

  // Up to the next blank (or `stop`).
  std::string_view word(char stop = '\0') {
    // The stop character itself stays unread, so "%a, %b" read up to "," leaves the comma for
    // takeChar(). The word is empty when the stop comes first.
    std::size_t n = 0;
    while (n < rest_.size() && !isBlank(rest_[n]) && rest_[n] != stop) ++n;
    const std::string_view word = rest_.substr(0, n);
    advance(n);
    return word;
  }

  // The word when it is this one.
  bool take(std::string_view expected) {
    // The match must end at a blank, a comma or the end of the line, so "or" isn't taken from
    // "orange". When it returns false nothing has been consumed, and the caller can try another
    // reading.
    const std::size_t n = expected.size();
    if (rest_.substr(0, n) != expected || (n < rest_.size() && !isBlank(rest_[n]) && rest_[n] != ',')) return false;
    advance(n);
    return true;
  }
  bool takeChar(char c) {
    if (peek() != c) return false;
    advance(1);
    return true;
  }

  // "text", with \" and \\ inside.
  std::string quoted() {
    // The caller has seen the opening quote with peek(), so reading starts at 1. A backslash
    // before any other character is kept: \n stays two characters.
    std::string out;
    for (std::size_t i = 1; i < rest_.size(); ++i) {
      if (rest_[i] == '\\' && i + 1 < rest_.size() && (rest_[i + 1] == '"' || rest_[i + 1] == '\\')) {
        out += rest_[++i];
      } else if (rest_[i] == '"') {
        advance(i + 1);
        return out;
      } else {
        out += rest_[i];
      }
    }
    throw LineProblem{"a quote that is never closed"};
  }

  // /expression/flags, \/ for a slash inside; the expression and whether it is caseless.
  std::pair<std::string, bool> expression() {
    // Only \/ is unescaped; other escapes reach the pattern with their backslash, so /a\/b\d/
    // gives a/b\d. As in quoted(), the opening mark at 0 has been seen by the caller.
    std::string out;
    for (std::size_t i = 1; i < rest_.size(); ++i) {
      if (rest_[i] == '\\' && i + 1 < rest_.size() && rest_[i + 1] == '/') {
        out += rest_[++i];
      } else if (rest_[i] == '/') {
        // Not advance(), which would also skip blanks: in /oil/ to "Oil" the word "to" would then
        // be read as flags and refused.
        rest_.remove_prefix(i + 1);
        bool caseless = false;
        while (!rest_.empty() && !isBlank(rest_.front())) {
          if (rest_.front() != 'i') {
            throw LineProblem{std::string("/") + rest_.front() + " is no flag of a pattern (only i, for any case)"};
          }
          caseless = true;
          rest_.remove_prefix(1);
        }
        // Removes nothing but the blanks after the flags, so that rest_ starts at the next word
        // again.
        advance(0);
        return {out, caseless};
      } else {
        out += rest_[i];
      }
    }
    throw LineProblem{"a pattern whose / is never closed"};
  }

 private:
  // n must not exceed what is left; the callers pass counts they measured on rest_ or compared
  // with it.
  void advance(std::size_t n) {
    rest_.remove_prefix(n);
    while (!rest_.empty() && isBlank(rest_.front())) rest_.remove_prefix(1);
  }
  std::string_view rest_;
};

// Compiling while the rules are read ties a bad expression to its line in the rules file, before a
// row is tested. `shown` is the pattern as the user wrote it, for the message.
Pattern compiled(const std::string& expression, bool caseless, const std::string& shown) {
  Pattern pattern(expression, caseless);
  if (!pattern.problem().empty()) throw LineProblem{shown + ": " + pattern.problem()};
  return pattern;
}

// Reads the rules in one pass: run() cuts the text into lines, line() picks the rule by its first
// word, and the helpers fill rules_. An if block spans lines, so it waits in block_ until an
// unindented rule or the end of the text closes it. Problems gather in problems_ while reading
// goes on. A Parser is good for one run(), which moves its results out.
class Parser {
 public:
  Parser(std::string_view text, const std::string& name) : text_(text) { rules_.name = name; }

  RulesReading run() {
    // Lines count from 1, and a newline at the end starts no further line: "a\nb\n" has two, as
    // "a\nb" does.
    int number = 0;
    std::size_t from = 0;
    while (from < text_.size()) {
      std::size_t end = text_.find('\n', from);
      if (end == std::string_view::npos) end = text_.size();
      const std::string_view raw = text_.substr(from, end - from);
      from = end + 1;
      ++number;
      // Caught line by line, so the user gets the problems of the whole file at once and not just
      // the first.
      try {
        line(raw, number);
      } catch (const LineProblem& p) {
        problem(number, p.what);
      }
    }
    rules_.lines = number;
    const int last = number == 0 ? 1 : number;
    // A block at the end of the text has no later rule to close it, so the check and the close
    // that line() makes are repeated here.
    if (block_ && !blockHasBody_) problem(block_->line, "an if without indented lines under it");
    finishBlock();
    // Either date is enough; the other values asked for below are needed one by one. The four of a
    // fill-up may be absent.
    const bool dated = given(RecordValue::date) || given(RecordValue::storedDate);
    if (!dated) problem(last, "nothing gives the date (a date line, or date in the fields line)");
    for (RecordValue value : {RecordValue::mileage, RecordValue::service, RecordValue::cost}) {
      if (!given(value) && !refused_.count(value)) {
        problem(last, std::string("nothing gives the ") + recordValueName(value) + " (a " + recordValueName(value) +
                          " line, or " + recordValueName(value) + " in the fields line)");
      }
    }
    // One problem withholds the rules altogether, so a caller gets either rules or problems, and
    // no half-read rules are used.
    if (!problems_.empty()) return {std::nullopt, std::move(problems_)};
    return {std::move(rules_), {}};
  }

 private:
  void problem(int line, const std::string& what) {
    problems_.push_back(rules_.name + ":" + std::to_string(line) + ": " + what);
  }

  std::set<RecordValue> refused_;  // values whose own line did not read

  // Only the top-level lines and the fields line count. A cost set just inside an if block would
  // leave the rows that don't match without one.
  bool given(RecordValue value) const {
    if (rules_.values[static_cast<std::size_t>(value)]) return true;
    if (!rules_.fields) return false;
    for (const std::string& name : *rules_.fields) {
      if (name == recordValueName(value)) return true;
    }
    return false;
  }

  // The reset is needed after the move: a moved-from optional still holds a value, and the block
  // would be added again at the next rule.
  void finishBlock() {
    if (block_) rules_.ifs.push_back(std::move(*block_));
    block_.reset();
  }

  void line(std::string_view raw, int number) {
    // Blank lines and comments return before a block is closed, so they may stand between an if
    // and its indented lines, whether indented themselves or not.
    const std::string_view text = trimmed(raw);
    if (text.empty() || text.front() == '#') return;
    if (isBlank(raw.front())) {
      if (!block_) throw LineProblem{"an indented line outside an if block"};
      // Set before the line is read, so a body line with a mistake in it gets its own message and
      // not also the one about an if without lines.
      blockHasBody_ = true;
      Words words(text);
      if (words.take("skip")) {
        if (!words.empty()) throw LineProblem{"skip in an if block takes nothing after it"};
        block_->skip = true;
        return;
      }
      const std::string keyword(words.word());
      const std::optional<RecordValue> value = valueNamed(keyword);
      if (!value) throw LineProblem{"\"" + keyword + "\" is not a rule of an if block (date, stored-date, mileage, service, cost, skip)"};
      assign(block_->values, *value, words, number);
      return;
    }
    // Reported and not thrown, because the fault is the earlier if's and the present line still
    // has to be read.
    if (block_ && !blockHasBody_) problem(block_->line, "an if without indented lines under it");
    finishBlock();
    Words words(text);
    const std::string keyword(words.word());
    if (const std::optional<RecordValue> value = valueNamed(keyword)) {
      if (rules_.values[static_cast<std::size_t>(*value)]) {
        throw LineProblem{std::string("the ") + recordValueName(*value) + " is given already, on line " +
                          std::to_string(rules_.values[static_cast<std::size_t>(*value)]->line)};
      }
      // This catches a fields line that came first; fields() makes the same check for one that
      // comes after the value's own line.
      if (fieldsName(*value)) {
        throw LineProblem{std::string("the ") + recordValueName(*value) + " is given already, by the fields line"};
      }
      assign(rules_.values, *value, words, number);
    } else if (keyword == "fields") {
      fields(words);
    } else if (keyword == "skip") {
      skip(words);
    } else if (keyword == "separator") {
      // Trimming has already removed a literal tab after the keyword, since a tab is a blank. The
      // raw line still has it, so an empty rest with a tab in the raw line means the tab is the
      // separator.
      const std::optional<char> separator = separatorNamed(words.empty() && raw.find('\t') != std::string_view::npos
                                                               ? std::string_view("\t")
                                                               : words.rest());
      if (!separator) throw LineProblem{"separator \"" + std::string(words.rest()) + "\": one of , ; tab"};
      rules_.separator = *separator;
    } else if (keyword == "date-format") {
      const std::string format(words.rest());
      const std::string why = dateFormatProblem(format);
      if (!why.empty()) throw LineProblem{"date-format \"" + format + "\": " + why};
      rules_.dateFormat = format;
    } else if (keyword == "decimal-mark") {
      const std::string_view mark = words.rest();
      if (mark != "." && mark != ",") throw LineProblem{"decimal-mark \"" + std::string(mark) + "\": . or ,"};
      rules_.setDecimalMark(mark.front());
    } else if (keyword == "thousands-separator") {
      thousands(words.rest());
    } else if (keyword == "currency-sign") {
      const std::string_view what = words.rest();
      if (what != "any" && what != "none") throw LineProblem{"currency-sign \"" + std::string(what) + "\": any or none"};
      rules_.numbers.currencyBefore = rules_.numbers.currencyAfter = what == "any";
    } else if (keyword == "distance") {
      const std::string_view unit = words.rest();
      if (unit == "miles") {
        rules_.distance = Distance::miles;
      } else if (unit == "km") {
        rules_.distance = Distance::kilometresToMiles;
      } else if (unit == "km kept") {
        // The rest of the line is compared whole, so exactly one blank belongs between the two
        // words.
        rules_.distance = Distance::kilometresKept;
      } else {
        throw LineProblem{"distance \"" + std::string(unit) + "\": miles, km (made miles) or km kept (as entered)"};
      }
    } else if (keyword == "currency") {
      const std::string_view currency = words.rest();
      if (const std::string problem = currencyProblem(currency); !problem.empty()) {
        throw LineProblem{"currency \"" + std::string(currency) + "\": " + problem};
      }
      rules_.currency = std::string(currency);
    } else if (keyword == "ignore") {
      // column() ends an unquoted name at a comma, which makes "%Record,%Notes" two columns. A
      // line without any column fails in the first round.
      do {
        rules_.ignored.push_back(column(words, number));
      } while (words.takeChar(','));
      if (!words.empty()) throw LineProblem{"ignore: columns as %NAME, between commas"};
    } else if (keyword == "map") {
      map(words, number);
    } else if (keyword == "if") {
      // The block before has been closed above, so block_ is free. The test is read in full before
      // the block is put in place.
      block_.emplace(IfBlock{test(words, number), {}, false, number});
      blockHasBody_ = false;
    } else {
      throw LineProblem{"\"" + keyword +
                        "\" is no rule (fields, skip, separator, date-format, decimal-mark, thousands-separator, "
                        "currency-sign, distance, currency, date, stored-date, mileage, service, cost, ignore, map, if)"};
    }
  }

  // A plain comparison is enough, because fields() stores the names of record values in the form
  // recordValueName() gives them.
  bool fieldsName(RecordValue value) const {
    if (!rules_.fields) return false;
    for (const std::string& name : *rules_.fields) {
      if (name == recordValueName(value)) return true;
    }
    return false;
  }

  // %NAME, %"NAME WITH BLANKS" or %N.
  ColumnRef column(Words& words, int number) {
    if (!words.takeChar('%')) throw LineProblem{"a column is written %NAME, %\"A NAME\" or %N (its position)"};
    ColumnRef ref;
    ref.line = number;
    const bool quoted = words.peek() == '"';
    // An unquoted name runs to a blank or a comma and nothing else ends it, so a product needs
    // blanks around its star: "%price*%gallons" would be one column's name.
    ref.name = quoted ? words.quoted() : std::string(words.word(','));
    if (ref.name.empty()) throw LineProblem{"a % without a column's name"};
    // Quotes tell a name from a position: %3 is the third column, %"3" the column headed 3.
    if (!quoted && ref.name.find_first_not_of("0123456789") == std::string::npos) {
      // The length is tested first so that std::stoi gets at most four digits and can't overflow.
      // Positions run from 1 to 9999, since 0 in ColumnRef means "by name".
      if (ref.name.size() > 4 || std::stoi(ref.name) == 0) throw LineProblem{"%" + ref.name + ": no column's position"};
      ref.position = static_cast<std::size_t>(std::stoi(ref.name));
    }
    return ref;
  }

  // The refusal is noted and the problem thrown on to run(), which then doesn't add that nothing
  // gives the mileage, service or cost when a line for it was there but didn't read.
  void assign(ValueSources& values, RecordValue value, Words& words, int number) {
    try {
      assignFrom(values, value, words, number);
    } catch (const LineProblem&) {
      refused_.insert(value);  // said once, on its own line
      throw;
    }
  }

  // The source is built aside and stored in the last step, so a line that throws leaves `values`
  // as it was.
  void assignFrom(ValueSources& values, RecordValue value, Words& words, int number) {
    const std::string name = recordValueName(value);
    if (words.empty()) throw LineProblem{name + " needs a column (%NAME) or a text"};
    ValueSource source;
    source.line = number;
    // A leading % means a column, so a fixed text that begins with one has to be quoted.
    if (words.peek() == '%') {
      source.columns.push_back(column(words, number));
      while (words.take("or")) source.columns.push_back(column(words, number));
      if (words.takeChar('*')) {
        if (value != RecordValue::cost) throw LineProblem{"only the cost is a product (%PRICE * %QUANTITY)"};
        if (source.columns.size() > 1) throw LineProblem{"a product takes one column on each side of the *"};
        source.times = column(words, number);
      }
      if (!words.empty()) throw LineProblem{"\"" + std::string(words.rest()) + "\" after the column (or %OTHER, or * %OTHER for a cost)"};
    } else {
      // Without quotes the text is the whole rest of the line, inner blanks included: service Oil
      // change needs none. Quotes keep blanks at either end.
      std::string fixed(words.rest());
      if (words.peek() == '"') {
        fixed = words.quoted();
        if (!words.empty()) throw LineProblem{"\"" + std::string(words.rest()) + "\" after the quoted text"};
      }
      // Checked while the rules are read, so a text no record can hold is reported once, with its
      // line, and not for each row.
      fixedValue(value, fixed);
      source.fixed = fixed;
    }
    values[static_cast<std::size_t>(value)] = std::move(source);
  }

  // A fixed text the rules give a record: it must be one the record can hold.
  static void fixedValue(RecordValue value, const std::string& text) {
    switch (value) {
      case RecordValue::date:
        throw LineProblem{"the date comes from a column (date %NAME)"};
      case RecordValue::storedDate:
      case RecordValue::service: {
        const std::size_t width = value == RecordValue::service ? LogRecord::serviceWidth : LogRecord::dateWidth;
        storable(text, width);
        return;
      }
      case RecordValue::mileage:
      case RecordValue::cost:
      case RecordValue::volume:
        // The rules' number form isn't passed on, so decimal-mark and thousands-separator have no
        // say in how a fixed number is written.
        if (!readDecimal(text, false).value) throw LineProblem{"\"" + text + "\": not a plain number"};
        return;
      case RecordValue::full:
      case RecordValue::partial:
      case RecordValue::missed:
        if (!yesOrNo(text)) throw LineProblem{"\"" + text + "\": neither yes nor no"};
        return;
    }
  }

  static void storable(const std::string& text, std::size_t width) {
    for (char c : text) {
      // The cast matters where char is signed: bytes of 0x80 and up would be negative there, and
      // every non-ASCII letter would pass for a control character.
      if ((static_cast<unsigned char>(c) < 0x20) || c == 0x7F) throw LineProblem{"\"" + text + "\": a control character"};
    }
    const StoredText stored = storedTextOfUtf8(text);
    if (!stored.problem.empty()) throw LineProblem{"\"" + text + "\": " + stored.problem};
    // Measured on the stored form, because the field's width is in its bytes and the UTF-8 text
    // may be longer.
    if (stored.bytes.size() > width) {
      throw LineProblem{"\"" + text + "\": " + std::to_string(stored.bytes.size()) + " characters, more than the " +
                        std::to_string(width) + " a record holds"};
    }
  }

  void fields(Words& words) {
    if (rules_.fields) throw LineProblem{"a second fields line"};
    std::vector<std::string> names;
    std::string_view rest = words.rest();
    for (;;) {
      const std::size_t comma = rest.find(',');
      std::string name(trimmed(rest.substr(0, comma)));
      if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
      // Names of record values are stored in their rules form, "Cost" as "cost", so that given()
      // and fieldsName() find them. Other names keep their case.
      if (const std::optional<RecordValue> value = valueNamed(lowered(name))) {
        name = recordValueName(*value);
        // Only record values must be unique; columns of no use to the import, such as several
        // without a name, may repeat.
        for (const std::string& before : names) {
          if (before == name) throw LineProblem{"fields: " + name + " twice"};
        }
        if (rules_.values[static_cast<std::size_t>(*value)]) {
          throw LineProblem{"fields: the " + name + " is given already, on line " +
                            std::to_string(rules_.values[static_cast<std::size_t>(*value)]->line)};
        }
      }
      // An empty name is kept because each name stands for a position: in "date,,cost" the cost is
      // the third column.
      names.push_back(std::move(name));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    // Splitting an empty rest gives one empty name, which is how a bare "fields" shows itself.
    if (names.size() == 1 && names.front().empty()) throw LineProblem{"fields names the columns, between commas"};
    rules_.fields = std::move(names);
  }

  void skip(Words& words) {
    const std::string_view count = words.rest();
    if (count.empty()) {
      rules_.skip = 1;
      return;
    }
    // Six digits at most, up to 999999, keep std::stoul from overflowing; a sign or a fraction is
    // refused as no digit.
    if (count.size() > 6 || count.find_first_not_of("0123456789") != std::string_view::npos) {
      throw LineProblem{"skip \"" + std::string(count) + "\": the number of rows at the top to pass over"};
    }
    rules_.skip = static_cast<std::size_t>(std::stoul(std::string(count)));
  }

  // The blank has to be spelled "space", since one written as itself is trimmed away before it
  // gets here.
  void thousands(std::string_view what) {
    if (what == "none") {
      rules_.numbers.thousands.clear();
    } else if (what == "space") {
      rules_.numbers.thousands = " ";
    } else if (what == "," || what == "." || what == "'") {
      rules_.numbers.thousands = std::string(what);
    } else {
      throw LineProblem{"thousands-separator \"" + std::string(what) + "\": one of , . ' space none"};
    }
    // Set for "none" too: otherwise a later "decimal-mark ," or a mark from the command line would
    // put a derived separator back.
    rules_.thousandsStated = true;
  }

  void map(Words& words, int number) {
    ServiceMap map;
    map.line = number;
    if (words.peek() == '"') {
      map.text = words.quoted();
      map.shown = "\"" + *map.text + "\"";
    } else if (words.peek() == '/') {
      // Reading removes only from the front, so `start` and the later rest end at the same place,
      // and the difference in length is what was read. For /oil/i to "Oil" that is 15 - 8 = 7
      // characters, the pattern and a blank, which is dropped next.
      const std::string_view start = words.rest();
      auto [expression, caseless] = words.expression();
      map.shown = std::string(start.substr(0, start.size() - words.rest().size()));
      while (!map.shown.empty() && isBlank(map.shown.back())) map.shown.pop_back();
      map.pattern = compiled(expression, caseless, map.shown);
    } else {
      throw LineProblem{"map \"TEXT\" to \"TEXT\", or map /PATTERN/ to \"TEXT\""};
    }
    if (!words.take("to") || words.peek() != '"') throw LineProblem{"map " + map.shown + ": to \"TEXT\" after it"};
    map.to = words.quoted();
    if (!words.empty()) throw LineProblem{"\"" + std::string(words.rest()) + "\" after the text"};
    // Only the new name has to fit a record; the text it replaces is only compared with, and may
    // be longer.
    storable(map.to, LogRecord::serviceWidth);
    rules_.maps.push_back(std::move(map));
  }

  RowTest test(Words& words, int number) {
    std::optional<ColumnRef> ref;
    // Without a column the test is for the whole row. The check for an empty rest comes after it,
    // so "if %Notes" alone is refused as well.
    if (words.peek() == '%') ref = column(words, number);
    if (words.empty()) throw LineProblem{"if needs a pattern: if %COLUMN /PATTERN/, or if PATTERN for the whole row"};
    if (words.peek() == '/') {
      const std::string_view start = words.rest();
      auto [expression, caseless] = words.expression();
      if (!words.empty()) throw LineProblem{"\"" + std::string(words.rest()) + "\" after the pattern"};
      const std::string shown(trimmed(start));
      return {ref, compiled(expression, caseless, shown), shown};
    }
    // A bare pattern, as the accounting tools' rules take it: any case.
    const std::string shown(words.rest());
    // The rest of the line goes to the pattern untouched: blanks and slashes inside belong to it,
    // and there are no flags. One that must respect case, or that begins with %, is written
    // between slashes.
    return {ref, compiled(shown, true, shown), shown};
  }

  // A view, so the caller's text must outlive the Parser.
  std::string_view text_;
  ImportRules rules_;
  std::vector<std::string> problems_;
  std::optional<IfBlock> block_;
  // Says something only while block_ holds a block; each if sets it back to false.
  bool blockHasBody_ = false;
};

}  // namespace

// Left in place, the three bytes of a UTF-8 byte order mark would become part of the first word,
// and a correct first rule, or a comment, would be reported as no rule.
RulesReading readImportRules(std::string_view text, const std::string& name) {
  // As an editor on another system may save it.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return Parser(text, name).run();
}

// The text is parsed anew on each call, so the caller owns its copy and may change it, with
// setDecimalMark() for one.
ImportRules defaultImportRules() {
  RulesReading reading = readImportRules(defaultRulesText, "tanvel.rules");
  // The build's own text: a line of it that does not read is the build's fault.
  if (!reading.rules) throw Refusal{"the built-in rules do not read: " + reading.problems.front()};
  return std::move(*reading.rules);
}

}  // namespace tanvel
