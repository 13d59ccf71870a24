// The terminal chart's bars in the glyphs the terminal can draw.
#include "formats/Chart.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "console/Format.h"

namespace tanvel {
namespace {

// The name upper-cased without "-", "_" and blanks, so "utf-8", "UTF8" and "IBM-437" match.
std::string plainName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_' || c == ' ') continue;
    out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  return out;
}

// How many parts a cell is cut into, and the text of n parts (fewer than a cell's).
int partsPerCell(ChartGlyphs glyphs) {
  switch (glyphs) {
    case ChartGlyphs::eighths: return 8;
    case ChartGlyphs::halves: return 2;
    case ChartGlyphs::hashes: return 1;
  }
  return 1;
}

std::string cells(ChartGlyphs glyphs, int parts) {
  const int per = partsPerCell(glyphs);
  const int whole = parts / per, rest = parts % per;
  std::string out;
  switch (glyphs) {
    case ChartGlyphs::eighths: {
      // U+2588 is the full block, U+2589 to U+258F seven eighths down to one.
      for (int i = 0; i < whole; ++i) out += "\xE2\x96\x88";
      if (rest > 0) {
        out += "\xE2\x96";
        out += static_cast<char>(0x88 + 8 - rest);
      }
      break;
    }
    case ChartGlyphs::halves:
      out.assign(static_cast<std::size_t>(whole), '\xDB');
      if (rest > 0) out += '\xDD';
      break;
    case ChartGlyphs::hashes: out.assign(static_cast<std::size_t>(whole), '#'); break;
  }
  return out;
}

}  // namespace

ChartGlyphs chartGlyphsFor(std::string_view codeset) {
  const std::string name = plainName(codeset);
  if (name == "UTF8") return ChartGlyphs::eighths;
  if (name == "IBM437" || name == "CP437" || name == "437") return ChartGlyphs::halves;
  return ChartGlyphs::hashes;
}

std::string figureText(YearValue kind, float value) {
  switch (kind) {
    case YearValue::cost: return decimalPlaces(value, 2);
    case YearValue::costPerMile: return decimalPlaces(value, 3);
    case YearValue::mileage: {
      std::string text = plainNumber(value);
      return text[0] == ' ' ? text.substr(1) : text;
    }
  }
  return {};
}

std::string yearChart(const std::vector<YearFigure>& years, const ChartOptions& options) {
  std::vector<Bar> bars;
  for (const YearFigure& year : years) {
    const std::optional<float> value = yearValue(year, options.value);
    Bar bar;
    bar.label = std::to_string(year.year);
    bar.labelOnly = year.records == 0;
    if (value) {
      bar.value = *value;
      bar.figure = figureText(options.value, *value);
    }
    bars.push_back(std::move(bar));
  }
  return barChart(bars, options);
}

std::string barChart(const std::vector<Bar>& bars, const ChartOptions& options) {
  std::size_t figureWidth = 1, labelWidth = 0;
  double largest = 0;
  for (const Bar& bar : bars) {
    labelWidth = std::max(labelWidth, bar.label.size());
    if (bar.value) {
      figureWidth = std::max(figureWidth, bar.figure.size());
      largest = std::max(largest, *bar.value);
    }
  }
  // "1985 " before the bar, " 281.45" after it.
  const int barCells = std::max(1, options.width - static_cast<int>(labelWidth) - 1 - 1 - static_cast<int>(figureWidth));
  const int barParts = barCells * partsPerCell(options.glyphs);

  std::string out;
  for (const Bar& bar : bars) {
    out += bar.label;
    if (bar.labelOnly) {
      out += '\n';
      continue;
    }
    out.append(labelWidth - bar.label.size() + 1, ' ');
    const std::optional<double> value = bar.value;
    if (value && *value > 0 && largest > 0) {
      const double share = *value / largest;
      const int parts = std::clamp(static_cast<int>(std::floor(share * barParts + 0.5)), 0, barParts);
      if (parts > 0) {
        if (options.colour) out += "\x1b[36m";
        out += cells(options.glyphs, parts);
        if (options.colour) out += "\x1b[39m";
        out += ' ';
      }
    }
    out += bar.value ? bar.figure : "-";
    out += '\n';
  }
  return out;
}

}  // namespace tanvel
