// The terminal chart of a log's years: its lines, read back, against the summaries'
// figures; its fit to the width in each set of glyphs.
#include "formats/Chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <regex>
#include <sstream>

#include "data/RecordFile.h"
#include "models/Summaries.h"
#include "support/DataFiles.h"
#include "support/RandomLogs.h"

namespace tanvel {
namespace {

constexpr int currentYear = 2025;

// One chart line read back: the year, the bar in parts of a cell, the figure.
struct ChartLine {
  int year = 0;
  bool yearOnly = false;
  int parts = 0;
  bool coloured = false;
  std::string figure;
  int columns = 0;
};

ChartLine readLine(const std::string& line, ChartGlyphs glyphs) {
  ChartLine read;
  static const std::regex escape("\x1b\\[[0-9;]*m");
  const std::string plain = std::regex_replace(line, escape, "");
  read.coloured = plain != line;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const auto b = static_cast<unsigned char>(plain[i]);
    if (glyphs != ChartGlyphs::eighths || (b & 0xC0) != 0x80) ++read.columns;
  }
  read.year = std::stoi(plain.substr(0, 4));
  read.yearOnly = plain.size() == 4;
  if (read.yearOnly) return read;
  EXPECT_EQ(plain[4], ' ') << line;
  std::size_t i = 5;
  for (;;) {
    if (glyphs == ChartGlyphs::eighths && plain.compare(i, 2, "\xE2\x96") == 0 && i + 2 < plain.size()) {
      const auto last = static_cast<unsigned char>(plain[i + 2]);
      if (last < 0x88 || last > 0x8F) break;
      read.parts += 8 - (last - 0x88);
      i += 3;
    } else if (glyphs == ChartGlyphs::halves && (plain[i] == '\xDB' || plain[i] == '\xDD')) {
      read.parts += plain[i] == '\xDB' ? 2 : 1;
      ++i;
    } else if (glyphs == ChartGlyphs::hashes && plain[i] == '#') {
      ++read.parts;
      ++i;
    } else {
      break;
    }
  }
  if (read.parts > 0) {
    EXPECT_EQ(plain[i], ' ') << line;
    ++i;
  }
  read.figure = plain.substr(i);
  return read;
}

std::vector<ChartLine> readChart(const std::string& chart, ChartGlyphs glyphs) {
  std::vector<ChartLine> lines;
  std::istringstream in(chart);
  for (std::string line; std::getline(in, line);) lines.push_back(readLine(line, glyphs));
  return lines;
}

int partsPerCell(ChartGlyphs glyphs) {
  return glyphs == ChartGlyphs::eighths ? 8 : glyphs == ChartGlyphs::halves ? 2 : 1;
}

TEST(Chart, DrawsEachSetOfGlyphsAtItsOwnResolution) {
  // 66 cells of bar beside figures 8 wide: 1987 takes a quarter of them and 1989 a third
  // of a cell (2.67 eighths, 0.67 halves, 0.33 of a "#").
  std::vector<YearFigure> years = {
      {1985, 2, 66000, std::nullopt, std::nullopt}, {1986, 0, 0, std::nullopt, std::nullopt},
      {1987, 1, 16500, std::nullopt, std::nullopt}, {1988, 3, 0, std::nullopt, std::nullopt},
      {1989, 1, 333.33f, std::nullopt, std::nullopt}, {1990, 1, -12, std::nullopt, std::nullopt}};
  auto block = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\xE2\x96\x88";
    return s;
  };
  struct Case {
    ChartGlyphs glyphs;
    std::string expected;
  } cases[] = {
      {ChartGlyphs::eighths, "1985 " + block(66) + " 66000.00\n1986\n1987 " + block(16) + "\xE2\x96\x8C 16500.00\n"
                             "1988 0.00\n1989 \xE2\x96\x8D 333.33\n1990 -12.00\n"},
      {ChartGlyphs::halves, "1985 " + std::string(66, '\xDB') + " 66000.00\n1986\n1987 " + std::string(16, '\xDB') +
                            "\xDD 16500.00\n1988 0.00\n1989 \xDD 333.33\n1990 -12.00\n"},
      {ChartGlyphs::hashes, "1985 " + std::string(66, '#') + " 66000.00\n1986\n1987 " + std::string(17, '#') +
                            " 16500.00\n1988 0.00\n1989 333.33\n1990 -12.00\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.glyphs));
    ChartOptions options;
    options.glyphs = c.glyphs;
    EXPECT_EQ(yearChart(years, options), c.expected);
  }
}

TEST(Chart, ColoursOnlyTheBarsAndOnlyWhenAsked) {
  std::vector<YearFigure> years = {{2001, 1, 10, 100.0f, 0.1f}, {2002, 1, 0, std::nullopt, std::nullopt}};
  ChartOptions options;
  options.glyphs = ChartGlyphs::hashes;
  options.width = 20;
  EXPECT_EQ(yearChart(years, options), "2001 ######### 10.00\n2002 0.00\n");
  options.colour = true;
  EXPECT_EQ(yearChart(years, options), "2001 \x1b[36m#########\x1b[39m 10.00\n2002 0.00\n");
  options.value = YearValue::mileage;
  EXPECT_EQ(yearChart(years, options), "2001 \x1b[36m###########\x1b[39m 100\n2002 -\n");
}

TEST(Chart, GlyphsFollowTheLocalesCharacterSet) {
  struct Case {
    const char* codeset;
    ChartGlyphs glyphs;
  } cases[] = {{"UTF-8", ChartGlyphs::eighths}, {"utf8", ChartGlyphs::eighths},  {"IBM437", ChartGlyphs::halves},
               {"CP437", ChartGlyphs::halves},  {"ISO-8859-1", ChartGlyphs::hashes}, {"ANSI_X3.4-1968", ChartGlyphs::hashes},
               {"", ChartGlyphs::hashes}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeset);
    EXPECT_EQ(chartGlyphsFor(c.codeset), c.glyphs);
  }
}

TEST(Chart, TheLargestFiguresStillFitEightyColumns) {
  std::vector<YearFigure> years = {{1999, 1, 1.70141173e38f, 1.70141173e38f, 1.70141173e38f},
                                   {2000, 1, 1, 1, 1}};
  for (YearValue value : {YearValue::cost, YearValue::mileage, YearValue::costPerMile}) {
    for (ChartGlyphs glyphs : {ChartGlyphs::eighths, ChartGlyphs::halves, ChartGlyphs::hashes}) {
      ChartOptions options;
      options.value = value;
      options.glyphs = glyphs;
      for (const ChartLine& line : readChart(yearChart(years, options), glyphs)) {
        SCOPED_TRACE(line.figure);
        EXPECT_LE(line.columns, 80);
        EXPECT_GE(line.parts, line.year == 1999 ? 1 : 0);
      }
    }
  }
}

// Over random logs, every line's figure is the summaries' and its bar that figure's
// share of the largest, to the nearest part of a cell, within 80 columns.
TEST(Chart, RandomLogsShowTheSummariesFiguresInProportion) {
  test::TempFolder folder;
  for (unsigned seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    folder.write("TNVL1.DAT", test::randomLog(random));
    RecordFile log;
    log.open(" 1 ");
    const LogFigures figures = logFigures(log.readAll(), currentYear);
    for (YearValue value : {YearValue::cost, YearValue::mileage, YearValue::costPerMile}) {
      const ChartGlyphs glyphs = static_cast<ChartGlyphs>(seed % 3);
      ChartOptions options;
      options.value = value;
      options.glyphs = glyphs;
      options.colour = seed % 2 == 0;
      const std::vector<ChartLine> lines = readChart(yearChart(figures.years, options), glyphs);
      ASSERT_EQ(lines.size(), figures.years.size());

      // The summaries' own answers for each line's year.
      std::vector<std::optional<float>> expected;
      float largest = 0;
      std::size_t figureWidth = 1;
      for (const ChartLine& line : lines) {
        const auto twoDigits = static_cast<float>(line.year % 100);
        const float cost = yearCost(log.readAll(), twoDigits);
        float foundFirst = 0;
        const YearMileage mileage = yearMileage(log.readAll(), twoDigits, foundFirst);
        std::optional<float> figure = cost;
        if (value != YearValue::cost) {
          figure = mileage.noRecords ? std::nullopt : std::optional(mileage.mileage);
          if (value == YearValue::costPerMile) {
            figure = figure && *figure > 0 ? std::optional(cost / *figure) : std::nullopt;
          }
        }
        if (line.yearOnly) figure = std::nullopt;
        expected.push_back(figure);
        if (figure) {
          largest = std::max(largest, *figure);
          figureWidth = std::max(figureWidth, figureText(value, *figure).size());
        }
      }
      const int barParts = (80 - 6 - static_cast<int>(figureWidth)) * partsPerCell(glyphs);
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const ChartLine& line = lines[i];
        SCOPED_TRACE(line.year);
        EXPECT_EQ(line.year, figures.years.front().year + static_cast<int>(i));
        EXPECT_LE(line.columns, 80);
        EXPECT_EQ(line.coloured, options.colour && line.parts > 0);
        if (line.yearOnly) continue;
        EXPECT_EQ(line.figure, expected[i] ? figureText(value, *expected[i]) : "-");
        const double share = expected[i] && *expected[i] > 0 ? *expected[i] / static_cast<double>(largest) : 0;
        EXPECT_LE(std::abs(line.parts - share * barParts), 0.5) << line.figure;
      }
    }
  }
}

}  // namespace
}  // namespace tanvel
