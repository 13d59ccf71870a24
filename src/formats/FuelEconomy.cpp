// A log's fuel economy as a table, lines and a chart.
#include "formats/FuelEconomy.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <tuple>

#include "core/Numbers.h"
#include "formats/Json.h"
#include "formats/TextTable.h"
#include "platform/Utf8.h"

namespace tanvel {
namespace {

// Turns a computed Economy into its outward forms: an aligned text table with the figures under
// it, a JSON document, a bar chart and the fuel section of the HTML report. The cells of a fill
// are made in rowCells, for the text table and the report alike, and economyFigures words the
// lines that the text prints whole and the report splits. The fills and their results are two
// lists read by one index, so economy.fills must hold an entry for each of economy.rows. Both
// stream writers gather their output in pieces of 64 KiB and must write out the last one
// themselves.
std::string fixed(double value, int places) {
  // Up to two places, a value not within a billionth of a rounding tie rounds as the
  // exact binary value does, so its digits come from a whole number: to_chars with a
  // precision is the slow part of a table of 32,767 fills.
  static constexpr double scales[] = {1, 10, 100};
  // The limits on places keep the index inside scales. NaN fails the comparison and so goes to
  // to_chars below.
  if (places >= 0 && places <= 2 && std::fabs(value) < 1e13) {
    const double scaled = value * scales[places];
    const double rounded = std::round(scaled);
    // Multiplying by the scale can push a value near a tie to its wrong side, so 2.345 at two
    // places (scaled about 234.5) is left to to_chars. The tolerance grows with the value: from a
    // scaled 5e8 up it reaches 0.5 and the test cannot pass.
    if (std::fabs(0.5 - std::fabs(scaled - rounded)) > 1e-9 * std::max(1.0, std::fabs(scaled))) {
      const auto scale = static_cast<long long>(scales[places]);
      const auto whole = static_cast<long long>(std::fabs(rounded));
      char text[32];
      char* at = text;
      // The sign bit and not a comparison with zero, so -0.004 at two places gives "-0.00", as
      // to_chars writes it.
      if (std::signbit(value)) *at++ = '-';
      at = std::to_chars(at, text + sizeof text, whole / scale).ptr;
      if (places > 0) {
        *at++ = '.';
        long long part = whole % scale;
        // The digits are filled from the last place backwards, which keeps the leading zeros: 7.05
        // is whole 705, part 5, and "05" after the point.
        for (int i = places - 1; i >= 0; --i, part /= 10) at[i] = static_cast<char>('0' + part % 10);
        at += places;
      }
      return std::string(text, at);
    }
  }
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places);
  return std::string(text, result.ptr);
}

// A distance as the mileages are: whole where it is, else to a tenth.
std::string distanceText(double distance) {
  // The tolerance takes up the noise of floating-point sums: 312.0000001 gives "312", 312.4 gives
  // "312.4".
  return fixed(distance, std::fabs(distance - std::round(distance)) < 1e-6 ? 0 : 1);
}


const char* volumeWords(VolumeUnit unit) {
  switch (unit) {
    case VolumeUnit::usGallons: return "US gallons";
    case VolumeUnit::imperialGallons: return "imperial gallons";
    case VolumeUnit::litres: return "litres";
  }
  // Each case returns, so this is reached only by a value that none of them names.
  return "";
}

std::string tankText(const TankFigure& tank, EconomyForm form, const std::string& formName) {
  return economyFigureText(tank.figure, form) + " " + formName + " (" + isoText(tank.date) + ", record " + std::to_string(tank.record) + ")";
}

// These words are the values of "state" in the JSON document, so a change here changes what its
// readers get. The table takes its wording from stateText instead.
const char* stateName(FillState state) {
  switch (state) {
    case FillState::tank: return "tank";
    case FillState::firstFill: return "first-fill";
    case FillState::partial: return "partial";
    case FillState::missedBefore: return "missed-before";
    case FillState::staleInside: return "stale-inside";
    case FillState::noDistance: return "no-distance";
    case FillState::afterError: return "after-error";
    case FillState::mileageError: return "mileage-error";
    case FillState::stale: return "stale";
  }
  return "";
}

// The document written as it goes, member by member, in the very bytes an ordered tree's
// dump(2) gives (its numbers from the same digits): a tree of 32,767 fills costs four
// times the whole command.
class JsonWriter {
 public:
  // The room past a piece lets the buffer run over by the members written since the last check
  // without growing.
  explicit JsonWriter(std::ostream& to) : to_(to) { out_.reserve(piece + 4096); }

  // first_ is a stack with a flag for each open bracket, true while nothing is written in it. Its
  // depth also gives the indentation, two blanks a level.
  void open(char bracket) {
    out_ += bracket;
    first_.push_back(true);
  }
  // The flag is popped before the indentation is made, so the bracket lines up with the line that
  // opened it. With nothing written inside, it follows at once, as in "[]". Each call needs an
  // open one to match.
  void close(char bracket) {
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty) {
      out_ += '\n';
      out_.append(2 * first_.size(), ' ');
    }
    out_ += bracket;
    // The size is checked only when a bracket closes, so a piece may grow past 64 KiB until then;
    // each fill closes one.
    if (out_.size() >= piece) flush();
  }
  // The next member's key, or the next item of an array for none.
  JsonWriter& key(std::string_view name = {}) {
    // The comma goes before a member, so the last one needs no special case. The flag is that of
    // the innermost open bracket, so one must be open.
    out_ += first_.back() ? "\n" : ",\n";
    first_.back() = false;
    out_.append(2 * first_.size(), ' ');
    if (!name.empty()) {
      appendJsonString(out_, name);
      out_ += ": ";
    }
    return *this;
  }
  void text(std::string_view value) { appendJsonString(out_, value); }
  void integer(long long value) { out_ += std::to_string(value); }
  void real(double value) { appendJsonDouble(out_, value); }
  void number(float value) {
    // A whole mileage is written as an integer, 148000 and not 148000.0. The limit keeps the cast
    // within what long long can hold.
    if (std::fabs(value) < 1e16f && value == std::trunc(value)) {
      integer(static_cast<long long>(value));
    } else {
      // Going through the decimal text keeps the digits decimalText gives; 0.1f widened directly
      // to double would show as 0.10000000149.
      real(std::stod(decimalText(value)));
    }
  }
  void boolean(bool value) { out_ += value ? "true" : "false"; }
  void null() { out_ += "null"; }
  void line() { out_ += '\n'; }
  // The dereferenced value is a plain double and so takes the overload above, not this one again.
  void real(const std::optional<double>& value) { value ? real(*value) : null(); }
  // There is no destructor that does this, so whoever uses the writer must call it after the last
  // bracket.
  void flush() {
    to_.write(out_.data(), static_cast<std::streamsize>(out_.size()));
    out_.clear();
  }

 private:
  static constexpr std::size_t piece = 1 << 16;
  std::ostream& to_;
  std::string out_;
  std::vector<bool> first_;
};

// A grade as JSON text: fuel.txt is UTF-8, but a hand-edited line may hold bytes of
// another code page, each of which is then U+FFFD, never a document no reader takes.
std::string gradeText(const std::string& grade) {
  if (utf8CodePoints(grade)) return grade;
  std::string text;
  for (const char c : grade) {
    // Once the text as a whole is refused, each byte from 0x80 up is replaced, even in a sequence
    // well formed by itself: a two-byte letter beside one stray byte gives three U+FFFD.
    if (static_cast<unsigned char>(c) < 0x80) {
      text += c;
    } else {
      text += "\xEF\xBF\xBD";
    }
  }
  return text;
}

void writeTank(JsonWriter& json, std::string_view name, const std::optional<TankFigure>& tank) {
  // The key is written before the test, so the member is in the document as null when there is no
  // such tank.
  json.key(name);
  if (!tank) return json.null();
  json.open('{');
  json.key("figure").real(tank->figure);
  json.key("date").text(isoText(tank->date));
  json.key("record").integer(tank->record);
  json.close('}');
}

void writeNames(JsonWriter& json, std::initializer_list<std::pair<const char*, std::string>> members) {
  json.open('{');
  // The order of the list is the order in the document.
  for (const auto& [name, value] : members) json.key(name).text(value);
  json.close('}');
}

}  // namespace

void writeEconomyJson(std::ostream& to, const Economy& economy, int log, const LogUnits& units) {
  JsonWriter json(to);
  json.open('{');
  json.key("format").text("tanvel-economy");
  json.key("version").integer(1);
  // "units" names what the caller passes for the log, "economyUnits" below what the economy's own
  // figures are in.
  json.key("units");
  writeNames(json, {{"distance", distanceName(units.distance)},
                    {"volume", volumeName(units.volume)},
                    {"currency", currencySymbol(units.currency)}});
  json.key("log").integer(log);
  json.key("economyUnits");
  writeNames(json, {{"figure", formName(economy.units)},
                    {"volume", volumeName(economy.units.volume)},
                    {"distance", distanceName(economy.units.distance)}});
  json.key("fills").open('[');
  for (std::size_t at = 0; at < economy.rows.size(); ++at) {
    const EconomyRow& row = economy.rows[at];
    const FillLine& fill = economy.fills[at];
    json.key().open('{');
    json.key("record").integer(fill.record);
    json.key("date").text(isoText(fill.date));
    json.key("mileage").number(fill.mileage);
    // This is the volume in the fill's own unit, which "unit" names; "volumeInUnits" further down
    // is the one from the economy row.
    json.key("volume").real(fill.volume);
    json.key("unit").text(volumeName(fill.unit));
    json.key("partial").boolean(fill.partial);
    json.key("missedBefore").boolean(fill.missedBefore);
    json.key("price").real(fill.price);
    fill.grade.empty() ? json.key("grade").null() : json.key("grade").text(gradeText(fill.grade));
    json.key("distance").real(row.distance);
    json.key("volumeInUnits").real(row.volume);
    json.key("cost").real(row.cost);
    json.key("state").text(stateName(row.state));
    json.key("figure").real(row.figure);
    // Exactly one of "figure" and "reason" is null for a fill.
    row.figure ? json.key("reason").null() : json.key("reason").text(stateText(row));
    json.close('}');
  }
  json.close(']');
  json.key("tanks").integer(economy.tanks);
  json.key("distance").real(economy.distance);
  json.key("volume").real(economy.volume);
  json.key("average").real(economy.average);
  writeTank(json, "best", economy.best);
  writeTank(json, "worst", economy.worst);
  json.key("costPerDistance").real(economy.costPerDistance);
  json.key("staleLines").integer(economy.staleLines);
  json.key("errors").integer(economy.errors);
  json.close('}');
  json.line();
  // What was gathered since the last full piece, often the whole document of a short log, reaches
  // the stream only here.
  json.flush();
}

std::string economyFigureText(double figure, EconomyForm form) {
  return fixed(figure, form == EconomyForm::volumePer100 ? 2 : 1);
}

std::string economyUnitsText(const EconomyUnits& units) {
  return formName(units) + " (" + volumeWords(units.volume) + ", " + distanceName(units.distance) + ")";
}

namespace {

using Cells = std::array<std::string, 7>;

// The order must match rowCells. The HTML report also counts on it, as it right-aligns columns 1
// to 5 by their index. The last heading is blank over the reasons.
Cells headingCells(const Economy& economy) {
  return {"Date", "Record", "Mileage", "Distance", volumeName(economy.units.volume), formName(economy.units), ""};
}

// A missing distance or figure leaves its cell empty rather than dropping it, so each row has all
// seven columns.
Cells rowCells(const Economy& economy, std::size_t at) {
  const EconomyRow& row = economy.rows[at];
  const FillLine& fill = economy.fills[at];
  return {isoText(fill.date), std::to_string(fill.record), decimalText(fill.mileage),
          row.distance ? distanceText(*row.distance) : "", fixed(row.volume, 2),
          row.figure ? economyFigureText(*row.figure, economy.units.form) : "", stateText(row)};
}

}  // namespace

// Row 0 is the heading, so the fill at index 0 is row 1; the HTML report splits the rows the same
// way.
std::vector<std::vector<std::string>> economyRows(const Economy& economy) {
  std::vector<std::vector<std::string>> rows;
  const Cells heading = headingCells(economy);
  rows.emplace_back(heading.begin(), heading.end());
  for (std::size_t at = 0; at < economy.rows.size(); ++at) {
    const Cells cells = rowCells(economy, at);
    rows.emplace_back(cells.begin(), cells.end());
  }
  return rows;
}

// Each line ends in a line end, by which reportFuel cuts the text into paragraphs.
std::string economyFigures(const Economy& economy, const std::string& currency) {
  const std::string form = formName(economy.units);
  const char* distance = distanceName(economy.units.distance);
  std::string out;
  if (!economy.average) {
    out += "No tank has a figure yet: it takes a full fill after a full fill, with no fill-up missed between\n";
  } else {
    out += "Average: " + economyFigureText(*economy.average, economy.units.form) + " " + form + " over " +
           distanceText(economy.distance) + " " + distance + " and " + fixed(economy.volume, 2) + " " +
           volumeName(economy.units.volume) + " (" + std::to_string(economy.tanks) +
           (economy.tanks == 1 ? " tank)\n" : " tanks)\n");
    // best and worst are read without a test: they must be set whenever the average is.
    out += "Best tank: " + tankText(*economy.best, economy.units.form, form) + "; worst: " +
           tankText(*economy.worst, economy.units.form, form) + "\n";
  }
  if (economy.costPerDistance) {
    const std::string per = economy.units.distance == DistanceUnit::km ? "km" : "mile";
    out += "Fuel cost: " + currency + decimalPlaces(static_cast<float>(*economy.costPerDistance), 3) + " a " + per +
           "\n";
  }
  if (economy.errors > 0) {
    out += std::to_string(economy.errors) + (economy.errors == 1 ? " fill has" : " fills have") +
           " a mileage lower than the fill before it: correct its record or its line in fuel.txt\n";
  }
  if (economy.staleLines > 0) {
    out += std::to_string(economy.staleLines) +
           (economy.staleLines == 1 ? " line of fuel.txt no longer matches its record" : " lines of fuel.txt no longer match their records") +
           " (tanvel check names them)\n";
  }
  return out;
}

std::string economyChart(const Economy& economy, bool byMonth, const ChartOptions& options) {
  std::vector<Bar> bars;
  // A period without a figure still gets its labelled bar, so it keeps its place in the chart.
  for (const PeriodEconomy& period : economyByPeriod(economy, byMonth)) {
    char label[16];
    if (byMonth) {
      std::snprintf(label, sizeof label, "%04d-%02d", period.year, period.month);
    } else {
      std::snprintf(label, sizeof label, "%04d", period.year);
    }
    Bar bar;
    bar.label = label;
    if (period.figure) {
      bar.value = *period.figure;
      bar.figure = economyFigureText(*period.figure, economy.units.form);
    }
    bars.push_back(std::move(bar));
  }
  return barChart(bars, options);
}


void writeEconomyText(std::ostream& to, const Economy& economy, const std::string& logName,
                      const std::string& currency) {
  if (economy.rows.empty()) {
    to << logName << " has no fill-ups in fuel.txt (tanvel fuel add writes one)\n";
    return;
  }
  // Every cell is ASCII, so a column is as wide as its longest cell's bytes; aligned
  // here rather than through the general table, which a log of 32,767 fills would feel.
  // Each row's cells are made once, into one run of text with where each ends, and the
  // lines go out a piece at a time rather than held whole.
  constexpr std::size_t columns = std::tuple_size_v<Cells>;
  std::array<std::size_t, columns> widths{};
  std::string cells;
  cells.reserve(economy.rows.size() * 48);
  // Holds where each cell ends in the run of text; a cell begins where the one before it ended.
  // "Date" ends at 4 and "Record" at 10, so the second cell is bytes 4 to 10.
  std::vector<std::uint32_t> ends;
  ends.reserve((economy.rows.size() + 1) * columns);
  const auto keep = [&](const Cells& row) {
    for (std::size_t i = 0; i < columns; ++i) {
      widths[i] = std::max(widths[i], row[i].size());
      cells += row[i];
      ends.push_back(static_cast<std::uint32_t>(cells.size()));
    }
  };
  // Heading first, then the fills, in the order they are printed. All must be kept before the
  // first line goes out, because only then are the widths final.
  keep(headingCells(economy));
  for (std::size_t at = 0; at < economy.rows.size(); ++at) keep(rowCells(economy, at));

  constexpr std::size_t piece = 1 << 16;
  std::string out = "Fuel economy, " + logName + ": " + economyUnitsText(economy.units) + "\n";
  out.reserve(piece + 1024);
  // Runs on through all the cells and is not set back at a new row.
  std::size_t begin = 0;
  for (std::size_t at = 0; at < ends.size(); at += columns) {
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < columns; ++i) {
      const std::size_t end = ends[at + i];
      // Cannot wrap below zero, as the width is the largest size among these same cells.
      const std::size_t pad = widths[i] - (end - begin);
      // The date and the reason are aligned left, the figures between them right.
      const bool left = i == 0 || i + 1 == columns;
      if (i > 0) out += "  ";
      if (!left) out.append(pad, ' ');
      out.append(cells, begin, end - begin);
      if (left) out.append(pad, ' ');
      begin = end;
    }
    while (out.size() > start && out.back() == ' ') out.pop_back();
    out += '\n';
    // Tested between rows only, so the start taken for a row stays valid while its trailing blanks
    // are cut.
    if (out.size() >= piece) {
      to.write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  }
  out += '\n';
  out += economyFigures(economy, currency);
  to.write(out.data(), static_cast<std::streamsize>(out.size()));
}

std::string economyText(const Economy& economy, const std::string& logName, const std::string& currency) {
  std::ostringstream out;
  writeEconomyText(out, economy, logName, currency);
  return std::move(out).str();
}

ReportFuel reportFuel(const Economy& economy, const std::string& currency) {
  ReportFuel fuel;
  fuel.caption = "Fuel economy per month (" + formName(economy.units) + ")";
  for (const PeriodEconomy& period : economyByPeriod(economy, true)) {
    char label[16];
    std::snprintf(label, sizeof label, "%04d-%02d", period.year, period.month);
    // A month without a figure is kept with an empty text; the page then words it as "no tank".
    ReportFuel::Month month{label, period.figure, {}};
    if (period.figure) month.text = economyFigureText(*period.figure, economy.units.form) + " " + formName(economy.units);
    fuel.months.push_back(std::move(month));
  }
  fuel.rows = economyRows(economy);
  const std::string figures = economyFigures(economy, currency);
  for (std::size_t at = 0; at < figures.size();) {
    const std::size_t end = figures.find('\n', at);
    fuel.figures.push_back(figures.substr(at, end - at));
    // The last line also ends in a line end, so the position reaches the size there and no empty
    // paragraph follows.
    at = end == std::string::npos ? figures.size() : end + 1;
  }
  return fuel;
}

}  // namespace tanvel
