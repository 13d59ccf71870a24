// The CSV's rows read by the rules, checked, ordered, deduplicated and placed.
#include "import/Import.h"

#include <charconv>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "import/Csv.h"
#include "import/DateFormat.h"
#include "import/Numbers.h"
#include "platform/Utf8.h"
#include "core/Date.h"
#include "core/Numbers.h"
#include "data/LogScanner.h"
#include "data/PackedSingle.h"
#include "models/YearFigures.h"

namespace tanvel {
namespace {

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}


// The years two digits stand for today: "1927 to 2026".
std::string yearWindow(int currentYear) {
  int first = fullYear(0, currentYear), last = first;
  for (int yy = 1; yy < 100; ++yy) {
    first = std::min(first, fullYear(yy, currentYear));
    last = std::max(last, fullYear(yy, currentYear));
  }
  return std::to_string(first) + " to " + std::to_string(last);
}

// The lines a warning names, the first few of them.
std::string linesText(const std::vector<int>& lines) {
  constexpr std::size_t shown = 10;
  std::string out = lines.size() == 1 ? "line " : "lines ";
  for (std::size_t i = 0; i < lines.size() && i < shown; ++i) out += (i ? ", " : "") + std::to_string(lines[i]);
  if (lines.size() > shown) out += " and " + std::to_string(lines.size() - shown) + " more";
  return out;
}

// A C0 control character, DEL or a C1 control at text[i] (in UTF-8): its length, 0 for
// none. Code page 437 shows glyphs at the C0 positions, but a tab, a line end or ESC in
// a spreadsheet's cell is none of them.
std::size_t controlAt(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if ((c >= 0x01 && c < 0x20) || c == 0x7F) return 1;
  if (c == 0xC2 && i + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next < 0xA0) return 2;
  }
  return 0;
}

std::string controlName(std::string_view control) {
  const auto c = static_cast<unsigned char>(control[0]);
  const unsigned code = control.size() == 2 ? static_cast<unsigned char>(control[1]) : c;
  char text[32];
  std::snprintf(text, sizeof text, "U+%04X", code);
  if (c == '\t') return std::string("a tab (") + text + ")";
  if (c == '\r' || c == '\n') return std::string("a line end (") + text + ")";
  if (c == 0x1B) return std::string("ESC (") + text + ")";
  return std::string("a control character (") + text + ")";
}

// A text of the file as stored bytes, each zeroByteSign in it a zero byte, as the
// export wrote it; the blanks before a sign are inside the text, so they stay.
StoredText storedTextWithZeros(std::string_view utf8) {
  if (utf8.find(zeroByteSign) == std::string_view::npos) return storedTextOfUtf8(utf8);
  StoredText out;
  for (std::size_t start = 0;;) {
    const std::size_t sign = std::min(utf8.find(zeroByteSign, start), utf8.size());
    const std::string_view piece = utf8.substr(start, sign - start);
    StoredText part = storedTextOfUtf8(piece);
    if (!part.problem.empty()) return part;
    out.bytes += part.bytes;
    if (sign == utf8.size()) return out;
    out.bytes.append(piece.size() - withoutTrailingBlanks(piece).size(), ' ');
    out.bytes += '\0';
    start = sign + zeroByteSign.size();
  }
}

// Which UTF-16 a text is, by its byte order mark or by a zero in every other byte of
// its start; none for anything else.
const char* utf16Kind(std::string_view text) {
  if (text.size() >= 2 && text[0] == '\xFF' && text[1] == '\xFE') return "UTF-16 (little-endian, by its byte order mark)";
  if (text.size() >= 2 && text[0] == '\xFE' && text[1] == '\xFF') return "UTF-16 (big-endian, by its byte order mark)";
  const std::size_t n = std::min<std::size_t>(text.size(), 64) & ~std::size_t{1};
  if (n < 4) return nullptr;
  bool evenZero = true, oddZero = true;
  for (std::size_t i = 0; i < n; i += 2) {
    evenZero = evenZero && text[i] == '\0' && text[i + 1] != '\0';
    oddZero = oddZero && text[i + 1] == '\0' && text[i] != '\0';
  }
  if (oddZero) return "UTF-16 (little-endian: a zero in every other byte)";
  if (evenZero) return "UTF-16 (big-endian: a zero in every other byte)";
  return nullptr;
}

constexpr double kilometresPerMile = 1.609344;

// A value source with the file's columns found: where each of its columns stands, and
// the names the file gives them, for messages.
struct Resolved {
  const ValueSource* source = nullptr;
  std::optional<std::size_t> column, times;
  std::string name, timesName;
};
using ResolvedValues = std::array<std::optional<Resolved>, recordValueCount>;

struct ResolvedIf {
  const IfBlock* block = nullptr;
  std::optional<std::size_t> column;  // none: the whole row
  ResolvedValues values;
};

std::size_t index(RecordValue value) { return static_cast<std::size_t>(value); }

class Checker {
 public:
  Checker(const std::string& fileName, const ImportRules& rules, const ImportOptions& options)
      : fileName_(fileName), rules_(rules), options_(options), form_(rules.numbers) {
    if (options.lenient) {
      if (form_.thousands.empty()) form_.thousands = thousandsFor(form_.decimalMark);
      if (!form_.currencyBefore && !form_.currencyAfter) form_.currencyBefore = form_.currencyAfter = true;
    }
    if (options.presets) {
      for (const std::string& preset : options.presets->entries) {
        const std::string_view text = withoutTrailingBlanks(preset);
        if (!text.empty() && text.size() <= LogRecord::serviceWidth) presets_.emplace_back(text);
      }
    }
  }

  ImportCheck run(std::string_view csv) {
    if (const char* kind = utf16Kind(csv)) {
      problem(1, std::string("the file is ") + kind + "; TANVEL reads UTF-8: save it as UTF-8 and import it again");
      return std::move(result_);
    }
    // Each row is checked as it is read, so that the file is never held as fields.
    result_.rows.reserve(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')) + 1);
    std::size_t seen = 0;  // rows read, the skipped ones among them
    int lastLine = 1;
    bool begun = false, columnsFound = false, stopped = false;
    const auto begin = [&](const CsvRow* first) {
      begun = true;
      headerLine_ = first ? first->front().line : 1;
      if (rules_.fields) {
        names_ = *rules_.fields;
      } else {
        for (const CsvField& field : *first) names_.emplace_back(trimmed(field.text));
      }
      for (std::size_t i = 0; i < names_.size(); ++i) {
        if (equalIgnoringAsciiCase(names_[i], "Record")) recordColumn_ = i;
      }
      columnsFound = resolve();
      content_.assign(names_.size(), 0);
    };
    const CsvError error = readCsv(csv, rules_.separator, [&](CsvRow row) {
      lastLine = row.front().line;
      if (seen++ < rules_.skip || stopped) return;
      if (!begun) {
        begin(&row);
        if (!rules_.fields) return;  // the header
      }
      if (!columnsFound) return;
      // A pattern that gave up on one row gives up on each row like it: the rest would
      // only spend its limit again on every one.
      if (!gaveUp_.empty()) {
        problem(row.front().line, "not read: " + gaveUp_ + " gave up on an earlier row");
        stopped = true;
        return;
      }
      readRow(row);
    });
    if (!error.error.empty()) {
      // A file that is not well-formed is said to be so, and nothing of its rows.
      result_ = ImportCheck{};
      problem(error.line, error.error);
      return std::move(result_);
    }
    if (!begun) {
      if (!rules_.fields) {
        problem(seen == 0 ? 1 : lastLine, "no header line");
        return std::move(result_);
      }
      begin(nullptr);
    }
    if (!columnsFound) return std::move(result_);
    if (!result_.problems.empty()) {
      result_.rows.clear();
      return std::move(result_);
    }
    finishCounts();
    if (!lowMileage_.empty()) {
      result_.warnings.push_back(fileName_ + ": a mileage below 1 on " + linesText(lowMileage_) +
                                 " (taken with --lenient): the total cost stops at the first of them");
    }
    if (!blanked_.empty()) {
      result_.warnings.push_back(fileName_ + ": control characters made blanks on " + linesText(blanked_) +
                                 " (--lenient)");
    }
    return std::move(result_);
  }

 private:
  std::string gaveUp_;  // the rule whose pattern gave up, as a problem names it
  PatternSteps patternSteps_;  // shared by every match of the file

  void problem(int line, const std::string& what) {
    result_.problems.push_back(fileName_ + ":" + std::to_string(line) + ": " + what);
  }
  void problem(const CsvField& field, const std::string& column, const std::string& what) {
    problem(field.line, "column " + column + ": " + what);
  }

  const char* whereNamed() const { return rules_.fields ? "not in the fields line" : "not in the header"; }

  // The columns the reference names: one, or none when the file has no such column.
  std::vector<std::size_t> columnsOf(const ColumnRef& ref) const {
    if (ref.position) {
      if (ref.position <= names_.size()) return {ref.position - 1};
      return {};
    }
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (equalIgnoringAsciiCase(names_[i], trimmed(ref.name))) found.push_back(i);
    }
    return found;
  }

  // The first of the alternatives the file has, said as a problem when it has two.
  std::optional<std::size_t> columnOf(const std::vector<ColumnRef>& alternatives, std::string& name) {
    std::optional<std::size_t> chosen;
    for (const ColumnRef& ref : alternatives) {
      for (std::size_t i : columnsOf(ref)) {
        if (!chosen) {
          chosen = i;
          name = names_[i].empty() ? ref.shown() : names_[i];
        } else if (*chosen != i) {
          problem(headerLine_, "column " + names_[i] + ": a second column for what column " + name + " holds");
        }
      }
    }
    return chosen;
  }

  // Every column the rules name found in the header (or the fields line): each value's
  // own, those of the if blocks, the ignored ones.
  bool resolve() {
    const std::size_t before = result_.problems.size();
    if (rules_.fields) {
      for (std::size_t i = 0; i < names_.size(); ++i) {
        for (std::size_t v = 0; v < recordValueCount; ++v) {
          if (names_[i] == recordValueName(static_cast<RecordValue>(v))) {
            fieldSources_[v].columns.push_back({names_[i], i + 1, 0});
            base_[v] = Resolved{&fieldSources_[v], i, std::nullopt, names_[i], {}};
          }
        }
      }
    }
    for (std::size_t v = 0; v < recordValueCount; ++v) {
      if (rules_.values[v]) base_[v] = resolved(*rules_.values[v]);
    }
    requireDate();
    for (RecordValue value : {RecordValue::mileage, RecordValue::service, RecordValue::cost}) {
      const std::optional<ValueSource>& source = rules_.values[index(value)];
      if (!base_[index(value)] && source) missing(source->columns, "");
    }
    for (const IfBlock& block : rules_.ifs) {
      ResolvedIf resolvedIf{&block, std::nullopt, {}};
      if (block.test.column) {
        std::string name;
        resolvedIf.column = columnOf({*block.test.column}, name);
        if (!resolvedIf.column) named(*block.test.column);
      }
      for (std::size_t v = 0; v < recordValueCount; ++v) {
        if (!block.values[v]) continue;
        resolvedIf.values[v] = resolved(*block.values[v]);
        if (!resolvedIf.values[v]) {
          for (const ColumnRef& ref : block.values[v]->columns) named(ref);
        }
      }
      wholeRowTested_ = wholeRowTested_ || !block.test.column;
      ifs_.push_back(std::move(resolvedIf));
    }
    used_.assign(names_.size(), false);
    auto use = [&](const ResolvedValues& values) {
      for (const std::optional<Resolved>& r : values) {
        if (r && r->column) used_[*r->column] = true;
        if (r && r->times) used_[*r->times] = true;
      }
    };
    use(base_);
    for (const ResolvedIf& r : ifs_) use(r.values);
    for (const ColumnRef& ref : rules_.ignored) {
      for (std::size_t i : columnsOf(ref)) used_[i] = true;
    }
    return result_.problems.size() == before;
  }

  // A value source with its columns found; none when a column is not in the file.
  std::optional<Resolved> resolved(const ValueSource& source) {
    Resolved r{&source, std::nullopt, std::nullopt, {}, {}};
    if (source.fixed) return r;
    r.column = columnOf(source.columns, r.name);
    if (!r.column) return std::nullopt;
    if (source.times) {
      r.times = columnOf({*source.times}, r.timesName);
      if (!r.times) {
        named(*source.times);
        return std::nullopt;
      }
    }
    return r;
  }

  // "column Odometer: not in the header (nor Mileage)"
  void missing(const std::vector<ColumnRef>& alternatives, const std::string& more) {
    std::string nor;
    for (std::size_t i = 1; i < alternatives.size(); ++i) nor += (i > 1 ? " nor " : "") + alternatives[i].shown();
    if (!more.empty()) nor += (nor.empty() ? "" : " nor ") + more;
    problem(headerLine_, "column " + alternatives.front().shown() + ": " + whereNamed() +
                             (nor.empty() ? std::string() : " (nor " + nor + ")"));
  }

  // A column an if block names that the file lacks.
  void named(const ColumnRef& ref) {
    problem(headerLine_, "column " + ref.shown() + ": " + whereNamed() + " (" + rules_.name + ":" +
                             std::to_string(ref.line) + " names it)");
  }

  // A date, a stored date or both: one of them must be in the file.
  void requireDate() {
    if (base_[index(RecordValue::date)] || base_[index(RecordValue::storedDate)]) return;
    const std::optional<ValueSource>& date = rules_.values[index(RecordValue::date)];
    const std::optional<ValueSource>& stored = rules_.values[index(RecordValue::storedDate)];
    if (date && stored) {
      std::string more;
      for (const ColumnRef& ref : stored->columns) more += (more.empty() ? "" : " nor ") + ref.shown();
      missing(date->columns, more);
    } else if (date || stored) {
      missing((date ? date : stored)->columns, "");
    }
  }

  // The whole row as the file has it, for an if block that tests the row.
  std::string joined(const CsvRow& row) const {
    std::string out;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i) out += rules_.separator;
      out += row[i].text;
    }
    return out;
  }

  void readRow(const CsvRow& row) {
    const int line = row.front().line;
    if (row.size() != names_.size()) {
      problem(line, std::to_string(row.size()) + " fields where the " +
                        (rules_.fields ? "fields line names " : "header has ") + std::to_string(names_.size()));
      return;
    }
    std::array<const Resolved*, recordValueCount> values{};
    for (std::size_t v = 0; v < recordValueCount; ++v) values[v] = base_[v] ? &*base_[v] : nullptr;
    if (!ifs_.empty()) {
      const std::string whole = wholeRowTested_ ? joined(row) : std::string();
      for (const ResolvedIf& r : ifs_) {
        std::string error;
        const bool match = r.block->test.pattern.matches(r.column ? std::string_view(row[*r.column].text) : whole,
                                                         patternSteps_, error);
        if (!error.empty()) {
          gaveUp_ = rules_.name + ":" + std::to_string(r.block->line) + ": " + r.block->test.shown;
          problem(line, gaveUp_ + ": " + error);
          return;
        }
        if (!match) continue;
        if (r.block->skip) {
          ++result_.skippedByRules;
          return;
        }
        for (std::size_t v = 0; v < recordValueCount; ++v) {
          if (r.values[v]) values[v] = &*r.values[v];
        }
      }
    }
    ImportedRow imported;
    imported.line = line;
    if (recordColumn_) {
      const std::string_view number = trimmed(row[*recordColumn_].text);
      int value = 0;
      bool digits = !number.empty() && number.size() <= 5;
      for (char c : number) digits = digits && c >= '0' && c <= '9' && ((value = value * 10 + (c - '0')), true);
      if (digits) imported.record = value;
    }
    const Resolved* mileage = values[index(RecordValue::mileage)];
    bool good = number(row, mileage, imported.mileage);
    if (good) imported.mileage = inMiles(imported.mileage);
    good = good && mileageCounts(row, mileage, imported.mileage);
    ServiceKind kind = ServiceKind::asItCame;
    good = service(row, values[index(RecordValue::service)], imported.service, kind) && good;
    good = cost(row, values[index(RecordValue::cost)], imported.cost) && good;
    good = dateOf(row, values[index(RecordValue::date)], values[index(RecordValue::storedDate)], imported) && good;
    good = fill(row, values, imported) && good;
    if (!good) return;
    count(imported.service, kind);
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (!used_[i] && !trimmed(row[i].text).empty()) ++content_[i];
    }
    result_.rows.push_back(std::move(imported));
  }

  // What a number that does not read would be with the options that read it.
  std::string numberProblem(std::string_view value, const DecimalReading& reading) const {
    using Problem = DecimalReading::Problem;
    if (reading.kind == Problem::outOfRange) return reading.problem;
    NumberForm lenientForm = form_;
    if (lenientForm.thousands.empty()) lenientForm.thousands = thousandsFor(form_.decimalMark);
    if (!lenientForm.currencyBefore && !lenientForm.currencyAfter) lenientForm.currencyBefore = lenientForm.currencyAfter = true;
    const DecimalReading lenient = options_.lenient ? DecimalReading{} : readNumber(value, lenientForm);
    const char otherMark = form_.decimalMark == '.' ? ',' : '.';
    NumberForm otherForm = lenientForm;
    otherForm.decimalMark = otherMark;
    otherForm.thousands = thousandsFor(otherMark);
    const DecimalReading other = readNumber(value, otherForm);
    const std::string otherHint = other.value ? std::string("--decimal-mark ") + otherMark + " reads it as " +
                                                    decimalText(other.value.value_or(0))
                                              : std::string();
    if (lenient.value) {
      const float read = lenient.value.value_or(0);
      const std::string also = other.value && other.value.value_or(0) != read ? "; " + otherHint : std::string();
      if (reading.kind == Problem::currencySign) return "a currency sign needs --lenient" + also;
      return "\"" + lenientForm.thousands + "\" between thousands needs --lenient, which reads it as " +
             decimalText(read) + also;
    }
    if (other.value) return std::string("not a number with \"") + form_.decimalMark + "\" as the decimal mark; " + otherHint;
    return reading.problem;
  }

  // `decimal`, where given, takes the number as written, for the exact product of a cost.
  bool numberIn(const CsvField& field, const std::string& column, float& out, std::string* decimal = nullptr) {
    const std::string_view value = trimmed(field.text);
    // An empty cell is 0, as an empty number entry is.
    if (value.empty()) {
      out = 0;
      if (decimal) *decimal = "0";
      return true;
    }
    const DecimalReading reading = readNumber(value, form_);
    if (!reading.value) {
      problem(field, column, "\"" + std::string(value) + "\": " + numberProblem(value, reading));
      return false;
    }
    out = *reading.value;
    if (decimal) *decimal = reading.decimal;
    return true;
  }

  bool number(const CsvRow& row, const Resolved* source, float& out, std::string* decimal = nullptr) {
    if (source->source->fixed) {
      const DecimalReading reading = readDecimal(*source->source->fixed, false);
      out = *reading.value;
      if (decimal) *decimal = reading.decimal;
      return true;
    }
    return numberIn(row[*source->column], source->name, out, decimal);
  }

  // The cost, or the product of price and quantity to the cent.
  bool cost(const CsvRow& row, const Resolved* source, float& out) {
    std::string price, amount;
    if (!number(row, source, out, &price)) return false;
    if (!source->times) return true;
    float quantity = 0;
    if (!numberIn(row[*source->times], source->timesName, quantity, &amount)) return false;
    // The decimals as written: their singles would put 3.35 * 1.5 just below 5.025.
    const std::optional<std::string> exact = centsProduct(price, amount);
    double product = std::round(static_cast<double>(out) * quantity * 100) / 100;
    if (exact) std::from_chars(exact->data(), exact->data() + exact->size(), product);
    if (std::fabs(product) > largestSingle) {
      problem(row[*source->column], source->name, "times " + source->timesName + ": outside what a record holds");
      return false;
    }
    out = static_cast<float>(product);
    return true;
  }

  // The fill-up a row is, where the rules give a volume: its volume and flags.
  bool fill(const CsvRow& row, const std::array<const Resolved*, recordValueCount>& values, ImportedRow& out) {
    const Resolved* volume = values[index(RecordValue::volume)];
    if (!volume) return true;
    float single = 0;
    std::string decimal;
    if (!number(row, volume, single, &decimal)) return false;
    if (single <= 0) return true;  // no fuel: a record like any other
    double exact = 0;
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), exact);
    out.volume = exact;
    bool good = true;
    const auto flag = [&](RecordValue value, bool& to) {
      const Resolved* source = values[index(value)];
      if (!source) return false;
      const std::string_view text = source->source->fixed ? std::string_view(*source->source->fixed)
                                                          : std::string_view(row[*source->column].text);
      const std::optional<bool> yes = yesOrNo(text);
      if (!yes) {
        problem(row[source->column.value_or(0)], source->name, "\"" + std::string(trimmed(text)) + "\": neither yes nor no");
        good = false;
        return false;
      }
      to = *yes;
      return true;
    };
    bool full = true;
    if (flag(RecordValue::full, full)) out.partial = !full;
    flag(RecordValue::partial, out.partial);
    flag(RecordValue::missed, out.missed);
    return good;
  }

  // Kilometres made whole miles, the odometer's unit, where the rules ask for it.
  float inMiles(float mileage) const {
    if (rules_.distance != Distance::kilometresToMiles || options_.logDistance != DistanceUnit::miles) return mileage;
    return static_cast<float>(std::round(static_cast<double>(mileage) / kilometresPerMile));
  }

  // The total cost of a log stops at its first record with a mileage below 1, as the
  // screens count it: such a row would leave out every record after it.
  bool mileageCounts(const CsvRow& row, const Resolved* source, float value) {
    if (value >= 1) return true;
    const int line = source->column ? row[*source->column].line : row.front().line;
    if (options_.lenient) {
      lowMileage_.push_back(line);
      return true;
    }
    const std::string_view given = source->column ? trimmed(row[*source->column].text) : *source->source->fixed;
    problem(line, "column " + (source->column ? source->name : std::string("mileage")) + ": " +
                      (given.empty() ? std::string("empty") : "\"" + std::string(given) + "\"") +
                      ": a mileage below 1 ends the log's total cost at this record, leaving out the ones after it "
                      "(--lenient takes it)");
    return false;
  }

  // The text without its control characters: refused, or each made a blank with
  // --lenient (a CR LF one blank, as one line end), in `scratch`. Empty when refused.
  std::optional<std::string_view> withoutControls(const CsvField& field, const std::string& column,
                                                  std::string& scratch) {
    const std::string_view text = field.text;
    std::size_t clean = 0;
    while (clean < text.size() && controlAt(text, clean) == 0) ++clean;
    // Most texts have none, and go on as the file has them.
    if (clean == text.size()) return text;
    std::string& out = scratch;
    out.assign(text.substr(0, clean));
    bool blanked = false;
    for (std::size_t i = clean; i < text.size();) {
      const std::size_t length = controlAt(text, i);
      if (length == 0) {
        out += text[i++];
        continue;
      }
      if (!options_.lenient) {
        problem(field, column, controlName(text.substr(i, length)) + " cannot be stored (--lenient makes it a blank)");
        return std::nullopt;
      }
      blanked = true;
      out += ' ';
      i += text.compare(i, 2, "\r\n") == 0 ? 2 : length;
    }
    if (blanked && (blanked_.empty() || blanked_.back() != field.line)) blanked_.push_back(field.line);
    return out;
  }

  // A text of the file as the record stores it, its length checked.
  bool stored(const CsvField& field, const std::string& column, std::string_view text, std::size_t width,
              std::string& out) {
    StoredText bytes = storedTextWithZeros(text);
    if (!bytes.problem.empty()) {
      problem(field, column, bytes.problem);
      return false;
    }
    if (bytes.bytes.size() > width) {
      problem(field, column, std::to_string(bytes.bytes.size()) + " characters, more than the " +
                                 std::to_string(width) + " a record holds");
      return false;
    }
    out = std::move(bytes.bytes);
    return true;
  }

  bool text(const CsvRow& row, const Resolved* source, std::size_t width, std::string& out) {
    const CsvField& field = row[*source->column];
    std::string scratch;
    const std::optional<std::string_view> plain = withoutControls(field, source->name, scratch);
    return plain && stored(field, source->name, *plain, width, out);
  }

  enum class ServiceKind { asItCame, mapped, snapped };

  // The service as the rules give it: a fixed text, or the column's renamed by the
  // first map line that takes it; then a preset's exact text when it is one ignoring
  // ASCII case and trailing blanks.
  bool service(const CsvRow& row, const Resolved* source, std::string& out, ServiceKind& kind) {
    if (source->source->fixed) {
      out = storedTextOfUtf8(*source->source->fixed).bytes;
      kind = ServiceKind::mapped;
    } else {
      const CsvField& field = row[*source->column];
      std::string scratch;
      std::optional<std::string_view> plain = withoutControls(field, source->name, scratch);
      if (!plain) return false;
      for (const ServiceMap& map : rules_.maps) {
        std::string error;
        const bool match = map.text ? trimmed(*plain) == *map.text : map.pattern->matches(*plain, patternSteps_, error);
        if (!error.empty()) {
          gaveUp_ = rules_.name + ":" + std::to_string(map.line) + ": " + map.shown;
          problem(field, source->name, gaveUp_ + ": " + error);
          return false;
        }
        if (match) {
          plain = map.to;
          kind = ServiceKind::mapped;
          break;
        }
      }
      if (!stored(field, source->name, *plain, LogRecord::serviceWidth, out)) return false;
    }
    const std::string_view text = withoutTrailingBlanks(out);
    for (const std::string& preset : presets_) {
      if (!equalIgnoringAsciiCase(text, preset)) continue;
      if (text != preset) {
        out = preset;
        kind = ServiceKind::snapped;
      }
      break;
    }
    return true;
  }

  bool isPreset(std::string_view service) const {
    const std::string_view text = withoutTrailingBlanks(service);
    return std::find(presets_.begin(), presets_.end(), text) != presets_.end();
  }

  void count(const std::string& service, ServiceKind kind) {
    switch (kind) {
      case ServiceKind::mapped: ++result_.services.mapped; break;
      case ServiceKind::snapped: ++result_.services.snapped; break;
      case ServiceKind::asItCame:
        ++result_.services.asTheyCame;
        if (!isPreset(service)) {
          const std::string_view text = withoutTrailingBlanks(service);
          const auto found = unmatched_.find(text);
          if (found == unmatched_.end()) {
            unmatched_.emplace(text, 1);
          } else {
            ++found->second;
          }
        }
        break;
    }
  }

  void finishCounts() {
    std::vector<std::pair<std::string, std::size_t>> commonest(unmatched_.begin(), unmatched_.end());
    std::stable_sort(commonest.begin(), commonest.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (commonest.size() > 10) commonest.resize(10);
    for (const auto& [service, n] : commonest) result_.services.commonestUnmatched.emplace_back(fieldText(service), n);
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (!used_[i] && content_[i] > 0) {
        result_.passedOver.push_back({names_[i].empty() ? "column " + std::to_string(i + 1) : names_[i], content_[i]});
      }
    }
  }

  // The day a date names, in the rules' format or as YYYY-MM-DD or month-day-year; the
  // problem that says how the common formats would read it otherwise.
  std::optional<Date> dayOf(std::string_view value, std::string& why) const {
    std::optional<Date> day;
    if (rules_.dateFormat.empty()) {
      day = isoDate(value);
      if (!day) day = monthDayYear(value, options_.currentYear);
    } else {
      day = readDateAs(value, rules_.dateFormat, options_.currentYear);
    }
    if (day) return day;
    why = rules_.dateFormat.empty() ? "not a date (YYYY-MM-DD or month-day-year)" : "not a date as " + rules_.dateFormat;
    std::string hints;
    for (const char* format : commonDateFormats) {
      if (format == rules_.dateFormat) continue;
      const std::optional<Date> other = readDateAs(value, format, options_.currentYear);
      if (!other) continue;
      hints += (hints.empty() ? "; --date-format " : ", ") + std::string(format) + " reads it as " + isoText(*other);
    }
    why += hints;
    return std::nullopt;
  }

  // The stored date of the row: Stored date's exact bytes where they read as the same
  // day as Date, or where Date is empty (it was kept as the record had it); else Date,
  // made mm-dd-yy. A Date edited in a spreadsheet so wins over the stored date beside
  // it, and an export imported unchanged gives back the stored bytes.
  bool dateOf(const CsvRow& row, const Resolved* date, const Resolved* storedDate, ImportedRow& out) {
    const std::string_view value = date ? trimmed(row[*date->column].text) : std::string_view();
    std::optional<std::string> storedBytes;
    if (storedDate && storedDate->source->fixed) {
      storedBytes = storedTextOfUtf8(*storedDate->source->fixed).bytes;
    } else if (storedDate && !trimmed(row[*storedDate->column].text).empty()) {
      if (value.empty()) {
        std::string bytes;
        if (!text(row, storedDate, LogRecord::dateWidth, bytes)) return false;
        storedBytes = std::move(bytes);
      } else {
        // Beside a Date it counts only when it can be stored as it is.
        const std::string_view cell = row[*storedDate->column].text;
        bool plain = true;
        for (std::size_t i = 0; i < cell.size() && plain; ++i) plain = controlAt(cell, i) == 0;
        StoredText bytes = storedTextWithZeros(cell);
        if (plain && bytes.problem.empty() && bytes.bytes.size() <= LogRecord::dateWidth) storedBytes = bytes.bytes;
      }
    }
    if (value.empty()) {
      if (storedBytes) {
        out.date = *storedBytes;
        out.day = monthDayYear(out.date, options_.currentYear);
      }
      return true;
    }
    const CsvField& field = row[*date->column];
    std::string why;
    const std::optional<Date> calendar = dayOf(value, why);
    if (!calendar) {
      problem(field, date->name, "\"" + std::string(value) + "\": " + why);
      return false;
    }
    out.day = calendar;
    // Stored bytes that read as this day read back as it, whatever their year's digits.
    if (storedBytes && monthDayYear(*storedBytes, options_.currentYear) == calendar) {
      out.date = std::move(*storedBytes);
      return true;
    }
    // The record keeps two digits of the year: a day they would not read back as
    // (2027 in 2026 is 1927) is refused, not stored as another.
    const std::string made = storedDateText(*calendar);
    const std::optional<Date> back = monthDayYear(made, options_.currentYear);
    if (!back || !(*back == *calendar)) {
      problem(field, date->name, "\"" + std::string(value) + "\": stored as " + made + ", which reads back as " +
                                     (back ? isoText(*back) : std::string("another day")) +
                                     " (the two digits of the year stand for " + yearWindow(options_.currentYear) + ")");
      return false;
    }
    out.date = made;
    return true;
  }

  const std::string& fileName_;
  const ImportRules& rules_;
  const ImportOptions& options_;
  NumberForm form_;
  ImportCheck result_;
  std::vector<int> lowMileage_;  // the lines --lenient took a mileage below 1 on
  std::vector<int> blanked_;     // the lines --lenient made control characters blanks on
  int headerLine_ = 1;
  std::vector<std::string> names_;  // the columns, as the header or the fields line names them
  std::array<ValueSource, recordValueCount> fieldSources_{};
  ResolvedValues base_{};
  std::vector<ResolvedIf> ifs_;
  bool wholeRowTested_ = false;
  std::vector<bool> used_;
  std::vector<std::size_t> content_;
  std::optional<std::size_t> recordColumn_;  // the program's own export's Record
  std::map<std::string, std::size_t, std::less<>> unmatched_;
  std::vector<std::string> presets_;  // without their trailing blanks, the empty ones left out
};

}  // namespace

ImportCheck checkImport(std::string_view csv, const std::string& fileName, const ImportRules& rules,
                        const ImportOptions& options) {
  return Checker(fileName, rules, options).run(csv);
}

void orderRows(std::vector<ImportedRow>& rows) {
  const auto before = [](const ImportedRow& a, const ImportedRow& b) {
    if (a.day.has_value() != b.day.has_value()) return a.day.has_value();
    if (a.day) {
      const Date& x = *a.day;
      const Date& y = *b.day;
      if (x.year != y.year) return x.year < y.year;
      if (x.month != y.month) return x.month < y.month;
      if (x.day != y.day) return x.day < y.day;
    }
    return a.mileage < b.mileage;
  };
  // A file in order already, as most are, is only looked at.
  if (!std::is_sorted(rows.begin(), rows.end(), before)) std::stable_sort(rows.begin(), rows.end(), before);
}

namespace {

// What makes two records the same: the bytes of their mileage, date, service and cost
// as the record file holds them.
constexpr std::size_t keySize = 4 + LogRecord::dateWidth + LogRecord::serviceWidth + 4;
void appendKey(std::string& keys, const LogRecord& record) {
  keys.append(record.bytes.data(), 4);
  keys.append(record.date());
  keys.append(record.service());
  keys.append(record.bytes.data() + LogRecord::costOffset, 4);
}
// The same key for a row, as its record would hold it (the texts filled out with blanks).
void appendKey(std::string& keys, const ImportedRow& row) {
  const PackedSingle mileage = singleToPacked(row.mileage), cost = singleToPacked(row.cost);
  keys.append(reinterpret_cast<const char*>(mileage.data()), 4);
  keys.append(std::string_view(row.date).substr(0, LogRecord::dateWidth));
  keys.append(LogRecord::dateWidth - std::min(row.date.size(), LogRecord::dateWidth), ' ');
  keys.append(std::string_view(row.service).substr(0, LogRecord::serviceWidth));
  keys.append(LogRecord::serviceWidth - std::min(row.service.size(), LogRecord::serviceWidth), ' ');
  keys.append(reinterpret_cast<const char*>(cost.data()), 4);
}

}  // namespace

std::size_t dropDuplicates(const std::vector<NumberedRecord>& log, std::vector<ImportedRow>& rows, bool amongRows) {
  // Nothing to be a duplicate of.
  if (rows.empty() || (!amongRows && log.empty())) return 0;
  // Every key in one buffer, and their hashes sorted: equal keys meet as neighbours,
  // without a node allocated for each row.
  std::string keys;
  keys.reserve((log.size() + rows.size()) * keySize);
  for (const NumberedRecord& r : log) appendKey(keys, r.record);
  for (const ImportedRow& row : rows) appendKey(keys, row);
  const std::size_t count = log.size() + rows.size();
  auto key = [&](std::size_t i) { return std::string_view(keys).substr(i * keySize, keySize); };
  std::vector<std::pair<std::size_t, std::size_t>> hashes(count);
  for (std::size_t i = 0; i < count; ++i) hashes[i] = {std::hash<std::string_view>{}(key(i)), i};
  std::sort(hashes.begin(), hashes.end());
  std::vector<bool> duplicate(count, false);
  for (std::size_t start = 0; start < count;) {
    std::size_t end = start + 1;
    while (end < count && hashes[end].first == hashes[start].first) ++end;
    // In the order of the file: each is a duplicate of an earlier one with its key.
    for (std::size_t a = start + 1; a < end; ++a) {
      for (std::size_t b = start; b < a && !duplicate[hashes[a].second]; ++b) {
        if (!amongRows && hashes[b].second >= log.size()) continue;
        duplicate[hashes[a].second] = key(hashes[a].second) == key(hashes[b].second);
      }
    }
    start = end;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (duplicate[log.size() + i]) continue;
    if (kept != i) rows[kept] = std::move(rows[i]);
    ++kept;
  }
  const std::size_t dropped = rows.size() - kept;
  rows.resize(kept);
  return dropped;
}

std::string orderWarning(const std::vector<NumberedRecord>& log, const std::vector<ImportedRow>& rows,
                         const std::string& logName, int currentYear) {
  if (log.empty() || rows.empty()) return {};
  const NumberedRecord& last = log.back();
  const ImportedRow& first = rows.front();
  const std::optional<Date> lastDay = monthDayYear(last.record.date(), currentYear);
  const bool earlier = (lastDay && first.day && *first.day < *lastDay) || first.mileage < last.record.mileage();
  if (!earlier) return {};
  return logName + ": the rows begin (line " + std::to_string(first.line) + ": " + fieldText(first.date) + ", " +
         decimalText(first.mileage) + ") before its last record (record " + std::to_string(last.number) + ": " +
         fieldText(last.record.date()) + ", " + decimalText(last.record.mileage()) +
         "); the services-due test reads the records in record order";
}

Placement placeRows(const RecordFile& log, const std::vector<ImportedRow>& rows) {
  Placement placement;
  if (rows.empty()) return placement;
  placement.numbers.reserve(rows.size());
  placement.records.reserve(rows.size());
  LogScanner scanner(log);
  std::size_t& placed = placement.placed;
  while (placed < rows.size()) {
    if (scanner.number() == LogScanner::lastRecord) {
      placement.fits = false;
      placement.records.clear();
      placement.numbers.clear();
      return placement;
    }
    LogRecord record = scanner.next();
    const bool free = record.isFree();
    if (!free && placed == 0) continue;
    if (placed == 0) placement.first = scanner.number();
    if (free) {
      const ImportedRow& row = rows[placed++];
      // The bytes after the cost travel as they were read, as record entry leaves them.
      record.setMileage(row.mileage);
      record.setDate(row.date);
      record.setService(row.service);
      record.setCost(row.cost);
      placement.numbers.push_back(scanner.number());
    }
    placement.records.push_back(record);
  }
  placement.last = scanner.number();
  return placement;
}

std::vector<FillLine> importedFills(const std::vector<ImportedRow>& rows, const std::vector<int>& numbers, int log,
                                    VolumeUnit unit) {
  std::vector<FillLine> fills;
  for (std::size_t i = 0; i < rows.size() && i < numbers.size(); ++i) {
    const ImportedRow& row = rows[i];
    if (!row.volume || !row.day) continue;
    FillLine fill;
    fill.log = log;
    fill.record = numbers[i];
    fill.date = *row.day;
    fill.mileage = row.mileage;
    fill.volume = *row.volume;
    fill.unit = unit;
    fill.partial = row.partial;
    fill.missedBefore = row.missed;
    fills.push_back(std::move(fill));
  }
  return fills;
}

ImportedUnits importedUnits(const ImportRules& rules, const LogUnits& log, bool logHadRecords) {
  ImportedUnits out;
  const bool kept = rules.distance == Distance::kilometresKept;
  if (logHadRecords) {
    out.mismatch = kept && log.distance != DistanceUnit::km;
    return out;
  }
  if (kept && log.distance != DistanceUnit::km) out.given.distance = DistanceUnit::km;
  if (rules.currency && currencySymbol(*rules.currency) != currencySymbol(log.currency)) out.given.currency = rules.currency;
  return out;
}

}  // namespace tanvel
