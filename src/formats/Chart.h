// yearChart: one bar a year, and the figures as the charts show them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/YearFigures.h"

namespace tanvel {

// What a terminal can draw a bar with.
enum class ChartGlyphs {
  eighths,  // UTF-8: the full block and its seven narrower eighths
  halves,   // code page 437 bytes: the full block and the left half block
  hashes,   // ASCII (Latin-1 and any other set): "#" a cell
};
// The glyphs for the locale's character set as nl_langinfo(CODESET) names it.
ChartGlyphs chartGlyphsFor(std::string_view codeset);

struct ChartOptions {
  YearValue value = YearValue::cost;
  ChartGlyphs glyphs = ChartGlyphs::eighths;
  bool colour = false;  // the caller asks for it only on a terminal without NO_COLOR
  int width = 80;
};

// A figure as the charts and the report show it: a cost with two decimals and a cost per
// mile with three, rounded as the screens round amounts; a mileage as the mileage
// summary shows it.
std::string figureText(YearValue kind, float value);

// One line a year, "1985 ████████▌ 281.45": the full year, a bar scaled to the largest
// figure, and the figure. A year without records shows its year alone, one whose figure
// is missing (a mileage yearMileage does not give) a "-", and a figure of 0 or below no
// bar. Every line fits the width that holds the longest figure and a cell of bar (80
// columns hold any); the text is in the glyphs' own encoding.
std::string yearChart(const std::vector<YearFigure>& years, const ChartOptions& options);

// A bar of any chart: its label, and its value with the text shown after it (no value:
// the label and "-"; `labelOnly`: the label alone).
struct Bar {
  std::string label;
  std::optional<double> value;
  std::string figure;
  bool labelOnly = false;
};
// As yearChart draws its years, each label padded to the longest (options.value unused).
std::string barChart(const std::vector<Bar>& bars, const ChartOptions& options);

}  // namespace tanvel
