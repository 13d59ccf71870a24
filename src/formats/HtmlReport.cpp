// The printable HTML report's page, charts and index.
#include "formats/HtmlReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/Cp437.h"
#include "core/LocalNumbers.h"
#include "core/Numbers.h"
#include "formats/Chart.h"

namespace tanvel {
namespace {

// The next character of UTF-8 text; a byte that begins no well-formed sequence is
// U+FFFD, and so is a control character, which has no place in the page.
char32_t nextCharacter(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
  bool ok = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
  for (int k = 1; ok && k < length; ++k) {
    const unsigned char next = byte(i + static_cast<std::size_t>(k));
    ok = (next & 0xC0) == 0x80;
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF.
  if (ok && ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
             (c >= 0xD800 && c <= 0xDFFF))) {
    ok = false;
  }
  if (!ok) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<std::size_t>(length);
  if ((c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c < 0xA0)) return 0xFFFD;
  return c;
}

void appendEscaped(std::string& out, char32_t c) {
  switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&#39;"; break;
    default: appendUtf8(out, c);
  }
}

// UTF-8 text as the content of an element or an attribute's value.
void appendText(std::string& out, std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) appendEscaped(out, nextCharacter(utf8, i));
}

// A stored field without the blanks and zero bytes that fill it out.
std::string_view trimmedField(std::string_view field) {
  const std::size_t end = field.find_last_not_of(std::string_view(" \0", 2));
  return field.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// Stored code page 437 text, each byte as the screens show it.
void appendStored(std::string& out, std::string_view field) {
  for (char byte : trimmedField(field)) {
    const auto b = static_cast<unsigned char>(byte);
    if (b >= 0x20 && b < 0x7F && byte != '&' && byte != '<' && byte != '>' && byte != '"' && byte != '\'') {
      out += byte;
    } else {
      appendEscaped(out, cp437ToUnicode(b));
    }
  }
}

std::string storedUtf8(std::string_view field) { return cp437ToUtf8(trimmedField(field)); }

// A CSS string of UTF-8 text: everything but letters, digits, blanks and a few marks as
// an escape, so nothing in it can end the string or the style sheet.
std::string cssString(std::string_view utf8) {
  std::string out = "\"";
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = nextCharacter(utf8, i);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        (c < 0x80 && std::string_view(" ,.-:()").find(static_cast<char>(c)) != std::string_view::npos)) {
      out += static_cast<char>(c);
    } else {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\%06X", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out + "\"";
}

std::string coordinate(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return buf;
}

std::string dateText(const Date& date) { return isoText(date); }

const char* paperRule(Paper paper) {
  switch (paper) {
    case Paper::a4: return "size: A4; ";
    case Paper::letter: return "size: letter; ";
    case Paper::any: return "";
  }
  return "";
}

// The styles of every page: black on white, the table's heading on every printed page,
// no row and no chart cut by a page's end, the vehicle and page number in the margin. A
// forecast's service may wrap: long names beside km and days pushed its status off the page.
void appendHead(std::string& out, std::string_view title, std::string_view marginLeft,
                std::string_view marginRight, Paper paper) {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>";
  appendText(out, title);
  out += "</title>\n<style>\n"
         ":root { color: #000; background: #fff; }\n"
         "body { font-family: \"DejaVu Sans\", \"Liberation Sans\", Arial, sans-serif; font-size: 10pt;"
         " line-height: 1.3; margin: 0 auto; max-width: 190mm; padding: 6mm; }\n"
         "h1 { font-size: 18pt; margin: 0; }\n"
         "h2 { font-size: 13pt; margin: 1.2em 0 0.4em; break-after: avoid; page-break-after: avoid; }\n"
         "h3 { font-size: 11pt; margin: 0.8em 0 0.2em; break-after: avoid; page-break-after: avoid; }\n"
         "p.note { margin: 0.3em 0 0; }\n"
         "header { margin-bottom: 0.8em; }\n"
         "p.made { margin: 0.2em 0 0; }\n"
         "table { border-collapse: collapse; }\n"
         "th, td { padding: 1pt 6pt; text-align: left; vertical-align: top; }\n"
         "table.list { width: 100%; }\n"
         "table.list thead { display: table-header-group; }\n"
         "table.list thead th { border-bottom: 1pt solid #000; }\n"
         "table.list tbody td { border-bottom: 0.5pt solid #bbb; }\n"
         "table.list tr { break-inside: avoid; page-break-inside: avoid; }\n"
         "td.n, th.n, table.records td:nth-child(2n) { text-align: right; white-space: nowrap; }\n"
         "table.records td:first-child, table.forecast td:nth-child(2), table.forecast td:nth-child(5) {\n"
         "  white-space: nowrap; }\n"
         "table.totals th { font-weight: normal; padding-left: 0; }\n"
         "figure { margin: 0 0 1em; break-inside: avoid; page-break-inside: avoid; }\n"
         "figcaption { font-weight: bold; margin-bottom: 0.3em; }\n"
         "p.note { font-size: 8.5pt; margin: 0.2em 0 0; }\n"
         "svg { display: block; width: 100%; height: auto; }\n"
         "svg text { font-size: 11px; fill: #000; }\n"
         "svg .bar { fill: #444; }\n"
         "svg .slot { fill: transparent; }\n"
         "svg .axis { stroke: #000; stroke-width: 1; }\n"
         "svg .grid { stroke: #bbb; stroke-width: 0.5; }\n"
         "@media print {\n"
         "  body { max-width: none; padding: 0; font-size: 9.5pt; }\n"
         "  svg .bar { fill: #000; }\n"
         "  a { color: #000; text-decoration: none; }\n"
         "}\n"
         "@page {\n  ";
  out += paperRule(paper);
  out += "margin: 18mm 14mm 16mm;\n"
         "  @top-left { content: ";
  out += cssString(marginLeft);
  out += "; font-size: 9pt; }\n  @top-right { content: ";
  out += cssString(marginRight);
  out += "; font-size: 9pt; }\n"
         "  @bottom-right { content: \"Page \" counter(page) \" of \" counter(pages); font-size: 9pt; }\n"
         "}\n</style>\n</head>\n<body>\n";
}

// The figures of a log as the reader's locale writes them, with the log's units.
struct Shown {
  const LogUnits& units;
  const NumberConventions& conventions;

  std::string symbol() const { return currencySymbol(units.currency); }
  std::string number(const std::string& fixed) const { return localNumber(fixed, conventions); }
  // With its symbol; a dollar amount where neither the log nor the locale says more, bare.
  std::string amount(const std::string& fixed) const {
    return localAmount(fixed, symbol(), conventions, symbol() != "$" || conventions.symbolBefore.has_value());
  }
  std::string figure(YearValue kind, float value) const {
    const std::string fixed = figureText(kind, value);
    if (kind == YearValue::mileage) return number(fixed) + afterDistance();
    return amount(fixed);
  }
  // " km" after a distance of a log not in miles (the screens' own say no unit).
  std::string afterDistance() const {
    return units.distance == DistanceUnit::miles ? "" : std::string(" ") + distanceName(units.distance);
  }
  // " (€)" after a caption of amounts, but for dollars nobody set.
  std::string moneyCaption() const { return symbol() == "$" ? "" : " (" + symbol() + ")"; }
  std::string distanceCaption() const {
    switch (units.distance) {
      case DistanceUnit::miles: return "Mileage";
      case DistanceUnit::km: return "Distance (km)";
      case DistanceUnit::hours: return "Hours";
    }
    return "Mileage";
  }
};

// A step of 1, 2 or 5 times a power of ten that cuts the largest figure into about four.
double tickStep(double largest) {
  const double raw = largest / 4;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double norm = raw / power;
  return (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10) * power;
}

std::string tickText(double value, double step, const Shown& shown) {
  if (value >= 1e7) return figureText(YearValue::mileage, static_cast<float>(value));
  const int places = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  return shown.number(decimalPlaces(static_cast<float>(value), places));
}

// The geometry of a chart in its own units; the page scales it to its width.
constexpr double chartWidth = 720, chartHeight = 256;
constexpr double plotLeft = 70, plotRight = 712, plotTop = 12, plotBottom = 226, labelLine = 244;

// One bar a year, each in a group whose title gives the year and its figure; the
// group's slot takes the pointer over the whole column.
void appendBarChart(std::string& out, const std::vector<YearFigure>& years, YearValue kind,
                    std::string_view caption, std::string_view missing, std::string_view missingNote,
                    const Shown& shown) {
  out += "<figure>\n<figcaption>";
  appendText(out, caption);
  out += "</figcaption>\n<svg viewBox=\"0 0 " + coordinate(chartWidth) + " " + coordinate(chartHeight) +
         "\" aria-label=\"";
  appendText(out, caption);
  out += "\">\n";

  float largest = 0;
  for (const YearFigure& year : years) {
    if (const auto value = yearValue(year, kind)) largest = std::max(largest, *value);
  }
  const double plotHeight = plotBottom - plotTop;
  if (largest > 0) {
    const double step = tickStep(largest);
    for (int k = 0; k * step <= static_cast<double>(largest) * (1 + 1e-9) && k <= 10; ++k) {
      const double y = plotBottom - k * step / static_cast<double>(largest) * plotHeight;
      out += "<line class=\"grid\" x1=\"" + coordinate(plotLeft) + "\" y1=\"" + coordinate(y) + "\" x2=\"" +
             coordinate(plotRight) + "\" y2=\"" + coordinate(y) + "\"/>";
      out += "<text x=\"" + coordinate(plotLeft - 6) + "\" y=\"" + coordinate(y + 4) +
             "\" text-anchor=\"end\">" + tickText(k * step, step, shown) + "</text>\n";
    }
  }

  const double slot = (plotRight - plotLeft) / static_cast<double>(std::max<std::size_t>(years.size(), 1));
  int every = 1;
  for (int k : {1, 2, 5, 10, 20, 25, 50}) {
    every = k;
    if (years.size() / static_cast<std::size_t>(k) <= 14) break;
  }
  for (std::size_t i = 0; i < years.size(); ++i) {
    const YearFigure& year = years[i];
    const double x = plotLeft + static_cast<double>(i) * slot;
    const std::optional<float> value = yearValue(year, kind);
    out += "<g><title>" + std::to_string(year.year) + ": ";
    if (year.records == 0) {
      out += "no records";
    } else if (!value) {
      appendText(out, missing);
    } else {
      appendText(out, shown.figure(kind, *value));
    }
    out += "</title><rect class=\"slot\" x=\"" + coordinate(x) + "\" y=\"" + coordinate(plotTop) + "\" width=\"" +
           coordinate(slot) + "\" height=\"" + coordinate(plotHeight) + "\"/>";
    if (value && *value > 0) {
      const double height = static_cast<double>(*value) / static_cast<double>(largest) * plotHeight;
      out += "<rect class=\"bar\" x=\"" + coordinate(x + slot * 0.15) + "\" y=\"" +
             coordinate(plotBottom - height) + "\" width=\"" + coordinate(slot * 0.7) + "\" height=\"" +
             coordinate(height) + "\"/>";
    }
    out += "</g>\n";
    if (year.year % every == 0) {
      out += "<text x=\"" + coordinate(x + slot / 2) + "\" y=\"" + coordinate(labelLine) +
             "\" text-anchor=\"middle\">" + std::to_string(year.year) + "</text>\n";
    }
  }
  out += "<line class=\"axis\" x1=\"" + coordinate(plotLeft) + "\" y1=\"" + coordinate(plotBottom) + "\" x2=\"" +
         coordinate(plotRight) + "\" y2=\"" + coordinate(plotBottom) + "\"/>\n</svg>\n";
  if (std::any_of(years.begin(), years.end(), [&](const YearFigure& y) { return y.records > 0 && !yearValue(y, kind); })) {
    out += "<p class=\"note\">";
    appendText(out, missingNote);
    out += "</p>\n";
  }
  out += "</figure>\n";
}

std::string optionalFigure(YearValue kind, const std::optional<float>& value, const Shown& shown) {
  return value ? shown.figure(kind, *value) : "none";
}

std::string spanText(const LogFigures& figures) {
  std::string out;
  if (figures.firstDate && figures.lastDate) {
    out = dateText(*figures.firstDate) + " to " + dateText(*figures.lastDate);
  }
  if (!figures.years.empty()) {
    if (!out.empty()) out += ", ";
    out += "years " + std::to_string(figures.years.front().year) + " to " + std::to_string(figures.years.back().year);
  }
  if (!out.empty()) out += ", ";
  out += std::to_string(figures.records) + (figures.records == 1 ? " record" : " records");
  if (figures.recordsOutsideYears > 0) {
    out += " (" + std::to_string(figures.recordsOutsideYears) + " with a date whose last two characters are no year)";
  }
  return out;
}

void appendTotals(std::string& out, const LogFigures& figures, const Shown& shown) {
  const std::pair<std::string, std::string> rows[] = {
      {"Total cost", shown.figure(YearValue::cost, figures.totalCost)},
      {distanceFigure(shown.units.distance), optionalFigure(YearValue::mileage, figures.totalMileage, shown)},
      {std::string("Cost per ") + distancePer(shown.units.distance),
       optionalFigure(YearValue::costPerMile, figures.costPerMile, shown)},
      {"Span", spanText(figures)},
  };
  out += "<section id=\"totals\">\n<h2>Totals</h2>\n<table class=\"totals\">\n<tbody>\n";
  for (const auto& [name, value] : rows) {
    out += "<tr><th scope=\"row\">";
    out += name;
    out += "</th><td>";
    appendText(out, value);
    out += "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n</section>\n";
}

void appendNotes(std::string& out, const std::vector<std::string>& notes) {
  for (const std::string& note : notes) {
    out += "<p class=\"note\">";
    appendText(out, note);
    out += "</p>\n";
  }
}

void appendForecast(std::string& out, const std::vector<ForecastRow>& rows, const std::vector<std::string>& notes,
                    const Shown& shown) {
  out += "<section id=\"forecast\">\n<h2>Services due</h2>\n";
  if (rows.empty()) {
    out += "<p>No service has a forecast.</p>\n";
    appendNotes(out, notes);
    out += "</section>\n";
    return;
  }
  out += "<table class=\"list forecast\">\n<thead><tr><th>Service</th><th>Last done</th><th class=\"n\">Interval</th>"
         "<th class=\"n\">Due at " +
         std::string(shown.units.distance == DistanceUnit::miles ? "mileage" : distanceName(shown.units.distance)) +
         "</th><th>Due on</th><th>Set by</th><th>Status</th></tr></thead>\n<tbody>\n";
  for (const ForecastRow& row : rows) {
    const std::pair<const std::string*, bool> cells[] = {
        {&row.service, false}, {&row.lastDone, false}, {&row.interval, true}, {&row.dueAtMileage, true},
        {&row.dueOnDay, false}, {&row.setBy, false},   {&row.status, false},
    };
    out += "<tr>";
    for (const auto& [text, number] : cells) {
      out += number ? "<td class=\"n\">" : "<td>";
      appendText(out, *text);
      out += "</td>";
    }
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n";
  appendNotes(out, notes);
  out += "</section>\n";
}

// The fuel section: its monthly chart drawn as the yearly ones are, the fills' table and
// the figures under it.
void appendFuel(std::string& out, const ReportFuel& fuel) {
  out += "<section id=\"fuel\">\n<h2>Fuel economy</h2>\n";
  double largest = 0;
  for (const ReportFuel::Month& month : fuel.months) largest = std::max(largest, month.value.value_or(0));
  if (largest > 0) {
    out += "<figure>\n<figcaption>";
    appendText(out, fuel.caption);
    out += "</figcaption>\n<svg viewBox=\"0 0 " + coordinate(chartWidth) + " " + coordinate(chartHeight) +
           "\" aria-label=\"";
    appendText(out, fuel.caption);
    out += "\">\n";
    const double plotHeight = plotBottom - plotTop;
    const double step = tickStep(largest);
    for (int k = 0; k * step <= largest * (1 + 1e-9) && k <= 10; ++k) {
      const double y = plotBottom - k * step / largest * plotHeight;
      out += "<line class=\"grid\" x1=\"" + coordinate(plotLeft) + "\" y1=\"" + coordinate(y) + "\" x2=\"" +
             coordinate(plotRight) + "\" y2=\"" + coordinate(y) + "\"/><text x=\"" + coordinate(plotLeft - 6) +
             "\" y=\"" + coordinate(y + 4) + "\" text-anchor=\"end\">" + decimalPlaces(static_cast<float>(k * step), step >= 1 ? 0 : 1) +
             "</text>\n";
    }
    const double slot = (plotRight - plotLeft) / static_cast<double>(fuel.months.size());
    const std::size_t every = fuel.months.size() <= 14 ? 1 : fuel.months.size() / 12 + 1;
    for (std::size_t i = 0; i < fuel.months.size(); ++i) {
      const ReportFuel::Month& month = fuel.months[i];
      const double x = plotLeft + static_cast<double>(i) * slot;
      out += "<g><title>";
      appendText(out, month.label + ": " + (month.value ? month.text : "no tank"));
      out += "</title><rect class=\"slot\" x=\"" + coordinate(x) + "\" y=\"" + coordinate(plotTop) + "\" width=\"" +
             coordinate(slot) + "\" height=\"" + coordinate(plotHeight) + "\"/>";
      if (month.value && *month.value > 0) {
        const double height = *month.value / largest * plotHeight;
        out += "<rect class=\"bar\" x=\"" + coordinate(x + slot * 0.15) + "\" y=\"" + coordinate(plotBottom - height) +
               "\" width=\"" + coordinate(slot * 0.7) + "\" height=\"" + coordinate(height) + "\"/>";
      }
      out += "</g>\n";
      if (i % every == 0) {
        out += "<text x=\"" + coordinate(x + slot / 2) + "\" y=\"" + coordinate(labelLine) + "\" text-anchor=\"middle\">";
        appendText(out, month.label);
        out += "</text>\n";
      }
    }
    out += "<line class=\"axis\" x1=\"" + coordinate(plotLeft) + "\" y1=\"" + coordinate(plotBottom) + "\" x2=\"" +
           coordinate(plotRight) + "\" y2=\"" + coordinate(plotBottom) + "\"/>\n</svg>\n</figure>\n";
  }
  if (!fuel.rows.empty()) {
    out += "<table class=\"list fuel\">\n<thead><tr>";
    for (std::size_t i = 0; i < fuel.rows.front().size(); ++i) {
      out += i >= 1 && i <= 5 ? "<th class=\"n\">" : "<th>";
      appendText(out, fuel.rows.front()[i]);
      out += "</th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    for (std::size_t r = 1; r < fuel.rows.size(); ++r) {
      out += "<tr>";
      for (std::size_t i = 0; i < fuel.rows[r].size(); ++i) {
        out += i >= 1 && i <= 5 ? "<td class=\"n\">" : "<td>";
        appendText(out, fuel.rows[r][i]);
        out += "</td>";
      }
      out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n";
  }
  for (const std::string& line : fuel.figures) {
    out += "<p>";
    appendText(out, line);
    out += "</p>\n";
  }
  out += "</section>\n";
}

void appendRecords(std::string& out, const std::vector<NumberedRecord>& records, int currentYear,
                   const Shown& shown) {
  out += "<section id=\"records\">\n<h2>Records</h2>\n";
  if (records.empty()) {
    out += "<p>The log has no records.</p>\n</section>\n";
    return;
  }
  // A table a year (a run of records of one year; those without one stay in the table
  // they follow): a browser lays out and prints tens of thousands of rows this way, where
  // one table of them all ends its print with no page at all.
  const auto open = [&out, &shown](const std::optional<int>& year) {
    if (year) out += "<h3>" + std::to_string(*year) + "</h3>\n";
    out += "<table class=\"list records\">\n<thead><tr><th>Date</th><th class=\"n\">" + shown.distanceCaption() +
           "</th><th>Service</th><th class=\"n\">";
    appendText(out, "Cost" + shown.moneyCaption());
    out += "</th></tr></thead>\n<tbody>\n";
  };
  std::optional<int> year;
  bool opened = false;
  for (const NumberedRecord& numbered : records) {
    const LogRecord& record = numbered.record;
    const std::optional<Date> date = monthDayYear(record.date(), currentYear);
    if (!opened || (date && (!year || date->year != *year))) {
      if (opened) out += "</tbody>\n</table>\n";
      if (date) year = date->year;
      open(date ? year : std::nullopt);
      opened = true;
    }
    out += "<tr><td>";
    if (date) {
      out += isoText(*date);
    } else {
      appendStored(out, record.date());
    }
    out += "</td><td>";
    out += shown.number(decimalPlaces(record.mileage(), 0));
    out += "</td><td>";
    appendStored(out, record.service());
    out += "</td><td>";
    appendText(out, shown.number(decimalPlaces(record.cost(), 2)));
    out += "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n</section>\n";
}

// A file name as a link relative to the page: every byte but the unreserved ones
// percent-encoded, so it can never read as a scheme, a host or a query.
std::string relativeLink(std::string_view file) {
  std::string out;
  for (char c : file) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "%%%02X", b);
      out += escape;
    }
  }
  // "." and ".." alone would name folders.
  if (out == "." || out == "..") out = "%2E" + out.substr(1);
  return out;
}

}  // namespace

std::string reportFileName(int logNumber) {
  char name[32];
  std::snprintf(name, sizeof name, "log-%02d.html", logNumber);
  return name;
}

std::string htmlReport(const ReportHeading& heading, const LogFigures& figures,
                       const std::vector<NumberedRecord>& records) {
  std::string vehicle = storedUtf8(heading.vehicle);
  if (vehicle.empty()) vehicle = "Log " + std::to_string(heading.logNumber);
  const std::string made = dateText(heading.date);
  std::string out;
  out.reserve(4096 + records.size() * 120);
  appendHead(out, vehicle + ": service history", vehicle,
             "Service history, log " + std::to_string(heading.logNumber) + ", " + made, heading.paper);
  out += "<header>\n<h1>";
  appendText(out, vehicle);
  out += "</h1>\n<p class=\"made\">Service history of log " + std::to_string(heading.logNumber) + ", made " + made +
         "</p>\n</header>\n";
  const Shown shown{heading.units, heading.numbers};
  appendTotals(out, figures, shown);
  if (!figures.years.empty()) {
    out += "<section id=\"charts\">\n<h2>Per year</h2>\n";
    appendBarChart(out, figures.years, YearValue::cost, "Cost per year" + shown.moneyCaption(), "no cost", "", shown);
    appendBarChart(out, figures.years, YearValue::mileage, shown.distanceCaption() + " per year", "no mileage figure",
                   "Some years with records have no mileage figure: the mileage summary reads the "
                   "years by their last two digits, in record order, and finds none for them.",
                   shown);
    out += "</section>\n";
  }
  if (heading.forecast) appendForecast(out, *heading.forecast, heading.forecastNotes, shown);
  if (heading.fuel) appendFuel(out, *heading.fuel);
  appendRecords(out, records, heading.currentYear != 0 ? heading.currentYear : heading.date.year, shown);
  out += "</body>\n</html>\n";
  return out;
}

std::string htmlIndex(const std::vector<IndexEntry>& logs, const Date& date, Paper paper,
                      const NumberConventions& numbers) {
  const std::string made = dateText(date);
  std::string out;
  appendHead(out, "Service histories", "Service histories", made, paper);
  out += "<header>\n<h1>Service histories</h1>\n<p class=\"made\">Made " + made + "</p>\n</header>\n";
  if (logs.empty()) {
    out += "<p>There are no logs.</p>\n";
  } else {
    out += "<table class=\"list\">\n<thead><tr><th class=\"n\">Log</th><th>Vehicle</th><th class=\"n\">Records</th>"
           "<th>First date</th><th>Last date</th><th class=\"n\">Total cost</th></tr></thead>\n<tbody>\n";
    for (const IndexEntry& log : logs) {
      const std::string vehicle = storedUtf8(log.vehicle);
      out += "<tr><td class=\"n\">" + std::to_string(log.logNumber) + "</td><td><a href=\"" +
             relativeLink(log.file) + "\">";
      appendText(out, vehicle.empty() ? "Log " + std::to_string(log.logNumber) : vehicle);
      out += "</a></td><td class=\"n\">" + std::to_string(log.figures.records) + "</td><td>" +
             (log.figures.firstDate ? dateText(*log.figures.firstDate) : "") + "</td><td>" +
             (log.figures.lastDate ? dateText(*log.figures.lastDate) : "") + "</td><td class=\"n\">" +
             Shown{log.units, numbers}.figure(YearValue::cost, log.figures.totalCost) + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace tanvel
