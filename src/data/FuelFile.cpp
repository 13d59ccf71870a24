// fuel.txt read, refused line by line, and written.
#include "data/FuelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

#include "data/SideFile.h"
#include "platform/Files.h"

namespace tanvel {
namespace {

// Turns the text of fuel.txt into fills and back, and appends new fills so that the addition can
// be taken back. On reading, each line is split into words and checked field by field, and the
// first line that does not read refuses the whole text with its line number. New fills are
// rendered in the same format and added after the existing text, which is kept as it stands.
// FuelAddition prepares the new text in memory, writes it, and keeps the old text for undo. When
// records and fills are added together, the fills go first and are undone if the records cannot
// follow.
constexpr std::string_view blanks = " \t";
// Starts with '#', so parseFuel passes over it as it does a user's own comment.
constexpr std::string_view header =
    "# TANVEL's fill-ups: log record date mileage volume unit full|partial [missed] [price P] [grade TEXT]";
constexpr SideFile fuelFile{fuelFileName, longestFuelFile, "fill-ups", "readFuel", "writeFuel"};
constexpr int mostLog = 999, mostRecord = 32767;
// Both readLine and fillProblem hold to these limits. A mileage may equal its limit, while a
// volume or price must stay below its own.
constexpr double mostVolume = 1e6, mostPrice = 1e6, mostMileage = 9999999;

// The next blank-separated word of `rest`, taken off it.
std::string_view word(std::string_view& rest) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t first = 0;
  while (first < rest.size() && blank(rest[first])) ++first;
  // Only blanks were left. The empty word is how callers tell that the line has ended, since a
  // word that is there has at least one character.
  if (first == rest.size()) {
    rest = {};
    return {};
  }
  rest.remove_prefix(first);
  std::size_t end = 0;
  while (end < rest.size() && !blank(rest[end])) ++end;
  const std::string_view taken = rest.substr(0, end);
  rest.remove_prefix(end);
  return taken;
}

// Digits with an optional decimal point and digits after it: nothing else is a number here.
std::optional<double> decimal(std::string_view text) {
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view part = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
  // Digits are needed on both sides of a point, so ".5" and "5." are refused. A second point ends
  // up in the part after the first and fails the digit test, and signs and exponents fail it too.
  if (whole.empty() || !digits(whole) || !digits(part) || (point != std::string_view::npos && part.empty())) {
    return std::nullopt;
  }
  // Digits that make a whole below 2^53 over a power of ten that a double holds exactly:
  // one division, rounded as correctly as from_chars rounds (a file of 32,767 fills has
  // two such numbers a line).
  if (whole.size() + part.size() <= 15) {
    // "12.50" gathers the digits 1250 and divides by powers[2], giving 12.5.
    std::uint64_t digitsValue = 0;
    for (const char c : whole) digitsValue = digitsValue * 10 + static_cast<std::uint64_t>(c - '0');
    for (const char c : part) digitsValue = digitsValue * 10 + static_cast<std::uint64_t>(c - '0');
    static constexpr double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    return static_cast<double>(digitsValue) / powers[part.size()];
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // Text of 16 digits or more comes here. It can still be out of a double's range, which ec
  // reports.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// At most six digits are taken, so the value cannot overflow an int and the result of from_chars
// needs no check. Leading zeros count towards the six: "007" reads as 7, but "0000001" is refused.
std::optional<int> wholeIn(std::string_view text, int least, int most) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < least || value > most) return std::nullopt;
  return value;
}

// A template so that a float is converted as a float: 0.1f gives "0.1", where widening it to
// double first would give the longer digits of its nearest double. The text reads back to the same
// value.
template <typename Number>
std::string shortest(Number value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return std::string(text, result.ptr);
}

bool hasControl(std::string_view text) {
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters;
    // the cast keeps UTF-8 text acceptable. A tab does count as a control character.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// The fill a line holds, or why it does not read.
std::string readLine(std::string_view rest, FillLine& fill) {
  // The declarators are evaluated left to right, so each call takes the next word. Words missing
  // from a short line come out empty, so testing the last one covers all seven.
  const std::string_view logText = word(rest), recordText = word(rest), dateText = word(rest),
                         mileageText = word(rest), volumeText = word(rest), unitText = word(rest),
                         fullText = word(rest);
  if (fullText.empty()) {
    return "a fill is: log record date mileage volume unit full|partial (and missed, price P, grade TEXT)";
  }
  const std::optional<int> log = wholeIn(logText, 1, mostLog);
  if (!log) return "\"" + std::string(logText) + "\" is no log number (1 to 999)";
  const std::optional<int> record = wholeIn(recordText, 1, mostRecord);
  if (!record) return "\"" + std::string(recordText) + "\" is no record number (1 to 32767)";
  const std::optional<Date> date = isoDate(dateText);
  if (!date) return "\"" + std::string(dateText) + "\" is no date (YYYY-MM-DD)";
  const std::optional<double> mileage = decimal(mileageText);
  if (!mileage || *mileage > mostMileage) return "\"" + std::string(mileageText) + "\" is no mileage";
  const std::optional<double> volume = decimal(volumeText);
  if (!volume || *volume <= 0 || *volume >= mostVolume) {
    return "\"" + std::string(volumeText) + "\" is no volume (a number above 0)";
  }
  const std::optional<VolumeUnit> unit = volumeNamed(unitText);
  if (!unit) return "\"" + std::string(unitText) + "\" is no unit of volume (gal, imp-gal or L)";
  if (fullText != "full" && fullText != "partial") {
    return "\"" + std::string(fullText) + "\" is neither full nor partial";
  }
  fill.log = *log;
  fill.record = *record;
  fill.date = *date;
  // Narrowed to the float a record holds, because fillHolds compares the two mileages for exact
  // equality.
  fill.mileage = static_cast<float>(*mileage);
  fill.volume = *volume;
  fill.unit = *unit;
  fill.partial = fullText == "partial";
  // Each option is accepted once and in one order: missed is refused after a price, and a grade
  // ends the line.
  for (std::string_view next = word(rest); !next.empty(); next = word(rest)) {
    if (next == "missed" && !fill.missedBefore && !fill.price) {
      fill.missedBefore = true;
    } else if (next == "price" && !fill.price) {
      // With nothing after "price" this is empty, which decimal refuses.
      const std::string_view priceText = word(rest);
      const std::optional<double> price = decimal(priceText);
      if (!price || *price >= mostPrice) return "\"" + std::string(priceText) + "\" is no price";
      fill.price = price;
    } else if (next == "grade") {
      // The grade is the rest of the line with its outer blanks trimmed, so "grade Premium 91"
      // gives "Premium 91", and words such as "missed" inside it are plain text.
      const auto first = rest.find_first_not_of(blanks);
      if (first == std::string_view::npos) return "grade names no grade";
      rest.remove_prefix(first);
      fill.grade.assign(rest.substr(0, rest.find_last_not_of(blanks) + 1));
      if (hasControl(fill.grade)) return "a grade cannot hold a control character";
      return {};
    } else {
      return "\"" + std::string(next) + "\" is none of missed, price P, grade TEXT (in that order)";
    }
  }
  return {};
}

}  // namespace

FuelReading parseFuel(std::string_view text) {
  FuelReading reading;
  reading.fills.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  int number = 0;
  for (const SideFileLine& span : sideFileLines(text)) {
    // Counted before blank and comment lines are skipped, so the number matches what an editor
    // shows.
    ++number;
    const std::string_view line = span.in(text);
    const auto first = line.find_first_not_of(blanks);
    if (first == std::string_view::npos || line[first] == '#') continue;
    FillLine fill;
    fill.line = number;
    const std::string problem = readLine(line, fill);
    // The fills read so far are dropped, so a caller gets either every fill or an error.
    if (!problem.empty()) return {{}, std::string(fuelFileName) + ":" + std::to_string(number) + ": " + problem};
    reading.fills.push_back(std::move(fill));
  }
  return reading;
}

// The options are written in the order readLine accepts them, and the line end is left to the
// caller.
std::string fuelLine(const FillLine& fill) {
  std::string line = std::to_string(fill.log) + " " + std::to_string(fill.record) + " " + isoText(fill.date) + " " +
                     shortest(fill.mileage) + " " + shortest(fill.volume) + " " + volumeName(fill.unit) +
                     (fill.partial ? " partial" : " full");
  if (fill.missedBefore) line += " missed";
  if (fill.price) line += " price " + shortest(*fill.price);
  if (!fill.grade.empty()) line += " grade " + fill.grade;
  return line;
}

std::string fillProblem(const FillLine& fill) {
  if (fill.log < 1 || fill.log > mostLog) return "a log number is 1 to 999";
  if (fill.record < 1 || fill.record > mostRecord) return "a record number is 1 to 32767";
  // Written as a negated range so that a NaN, which fails every comparison, is refused too. The
  // mileage and price tests do the same.
  if (!(fill.volume > 0 && fill.volume < mostVolume)) return "a volume is a number above 0 and below 1000000";
  if (!(fill.mileage >= 0 && fill.mileage <= mostMileage)) return "a mileage is 0 to 9999999";
  if (fill.price && !(*fill.price >= 0 && *fill.price < mostPrice)) return "a price is 0 or more and below 1000000";
  if (hasControl(fill.grade)) return "a grade cannot hold a control character";
  // readLine trims outer blanks, so such a grade would not read back as it was given.
  if (!fill.grade.empty() && (fill.grade.front() == ' ' || fill.grade.back() == ' ')) {
    return "a grade neither begins nor ends with a blank";
  }
  return {};
}

std::string withFills(std::string_view text, const std::vector<FillLine>& fills) {
  const std::string_view lineEnd = addedLineEnd(sideFileLines(text));
  std::string out(text);
  if (out.empty()) {
    out.append(header);
    out += lineEnd;
  } else if (out.back() != '\n') {
    // The last line was left without an end; without this the first new fill would run on into it.
    out += lineEnd;
  }
  for (const FillLine& fill : fills) {
    out += fuelLine(fill);
    out += lineEnd;
  }
  return out;
}

FuelText readFuelText() { return readSideFile(fuelFile); }

FuelReading readFuel() {
  const FuelText file = readFuelText();
  if (!file.error.empty()) return {{}, file.error};
  return parseFuel(file.text);
}

void writeFuel(std::string_view text) { writeSideFile(fuelFile, text); }

// Works out the new text without writing anything. The members are set only after every check has
// passed, so a refusal leaves them as they were.
std::string FuelAddition::prepare(const std::vector<FillLine>& fills) {
  if (fills.empty()) return {};
  const FuelText file = readFuelText();
  if (!file.error.empty()) return file.error;
  const FuelReading reading = parseFuel(file.text);
  if (!reading.error.empty()) return reading.error + "; put it right, then add the fill-ups again";
  std::string after = withFills(file.text, fills);
  if (after.size() > longestFuelFile) return std::string(fuelFileName) + " has no room for more fills";
  // Tells undo whether to put the old text back or to delete a file that this addition created.
  existed_ = !namesMatching(fuelFileName).empty();
  before_ = file.text;
  const std::vector<FillLine> all = parseFuel(after).fills;
  // The new fills are the last ones parsed: with 5 old and 2 new, all holds 7 and the first new
  // one is at index 5. This relies on every appended line reading back as a fill.
  firstLine_ = all[all.size() - fills.size()].line;
  lastLine_ = all.back().line;
  count_ = fills.size();
  after_ = std::move(after);
  return {};
}

std::string FuelAddition::add(const std::vector<FillLine>& fills) {
  const std::string problem = prepare(fills);
  if (!problem.empty() || fills.empty()) return problem;
  writeFuel(after_);
  // Set only once writeFuel has returned, so undo does nothing after a failed write or an empty
  // addition.
  written_ = true;
  return {};
}

// Begins with "; " because it is a tail to be joined to another message.
std::string FuelAddition::said() const {
  if (count_ == 0) return {};
  if (count_ == 1) return "; 1 fill-up in " + std::string(fuelFileName) + " (line " + std::to_string(firstLine_) + ")";
  return "; " + std::to_string(count_) + " fill-ups in " + fuelFileName + " (lines " + std::to_string(firstLine_) +
         " to " + std::to_string(lastLine_) + ")";
}

void FuelAddition::undo() const {
  if (!written_) return;
  if (existed_) {
    writeFuel(before_);
  } else {
    deleteNames(namesMatching(fuelFileName), fuelFile.writeWhere);
  }
}

// The fills are written before any record, so a fuel file that refuses them stops the command with
// the log untouched. With no fills to add, the records go in alone and the undo calls do nothing.
RecordsAndFillsAdded addRecordsAndFills(RecordFile& log, DirectoryFile& directory, int slot,
                                        std::string_view numberField, int first,
                                        const std::vector<LogRecord>& records, const std::string& stamp,
                                        FuelAddition& fills, const std::vector<FillLine>& lines) {
  RecordsAndFillsAdded added;
  added.fillsProblem = fills.add(lines);
  if (!added.fillsProblem.empty()) return added;
  try {
    // Assigns only the RecordsAdded part of the result, leaving fillsProblem as it is.
    static_cast<RecordsAdded&>(added) = addRecords(log, directory, slot, numberField, first, records, stamp);
  } catch (...) {
    fills.undo();
    throw;
  }
  // addRecords can also report a refusal without throwing, and the fills must then go as well.
  if (!added.unwritable.empty()) fills.undo();
  return added;
}

}  // namespace tanvel
