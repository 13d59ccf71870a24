// The printable history: its charts and tables read back against the summaries' figures
// and the log, its escaping, and pages that parse and ask for nothing outside themselves.
#include "formats/HtmlReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "core/Cp437.h"
#include "console/Format.h"
#include "data/LogScanner.h"
#include "formats/Chart.h"
#include "models/Summaries.h"
#include "support/DataFiles.h"
#include "support/RandomLogs.h"

namespace tanvel {
namespace {

using test::recordBytes;

constexpr int currentYear = 2025;
constexpr Date made{2025, 6, 30};

std::string unescaped(std::string text) {
  static const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, std::strlen(entity), character);
  }
  return text;
}

// The text between the first `from` and the next `to` after it.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find(to, start + from.size());
  return text.substr(start + from.size(), end == std::string::npos ? std::string::npos : end - start - from.size());
}

struct Bar {
  int year = 0;
  std::string title;
  double slotHeight = 0;
  std::optional<double> top, height;
};

std::vector<Bar> barsOf(const std::string& report, const std::string& caption) {
  const std::string svg = between(report, "<figcaption>" + caption + "</figcaption>", "</svg>");
  static const std::regex group(
      R"re(<g><title>(\d{4}): ([^<]*)</title><rect class="slot" x="[^"]*" y="[^"]*" width="[^"]*" height="([^"]*)"/>(?:<rect class="bar" x="[^"]*" y="([^"]*)" width="[^"]*" height="([^"]*)"/>)?</g>)re");
  std::vector<Bar> bars;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), group); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    Bar bar{std::stoi(m[1]), unescaped(m[2]), std::stod(m[3]), std::nullopt, std::nullopt};
    if (m[4].matched) {
      bar.top = std::stod(m[4]);
      bar.height = std::stod(m[5]);
    }
    bars.push_back(bar);
  }
  return bars;
}

struct Row {
  std::string date, mileage, service, cost;
};

// Every record table's rows, in the page's order.
std::vector<Row> recordRows(const std::string& report) {
  std::istringstream in(between(report, "<section id=\"records\">", "</section>"));
  static const std::regex row(R"re(<tr><td>(.*)</td><td>(.*)</td><td>(.*)</td><td>(.*)</td></tr>)re");
  std::vector<Row> rows;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, row)) rows.push_back({unescaped(m[1]), m[2], unescaped(m[3]), m[4]});
  }
  return rows;
}

std::string storedText(std::string_view field) {
  const std::size_t end = field.find_last_not_of(std::string_view(" \0", 2));
  return cp437ToUtf8(field.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

class HtmlReportTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
  RecordFile log;

  std::string reportOf(const std::string& file, ReportHeading heading = {}) {
    log.close();
    folder.write("TNVL1.DAT", file);
    log.open(" 1 ");
    heading.logNumber = 1;
    heading.date = made;
    return htmlReport(heading, logFigures(log.readAll(), currentYear), logRecords(log));
  }
};

// Over random logs: each bar's title is its year and the summaries' figure, each bar's
// height that figure's share of the largest, and the record table the log in order.
TEST_F(HtmlReportTest, RandomLogsShowTheSummariesFiguresAndEveryRecord) {
  for (unsigned seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::string report = reportOf(test::randomLog(random));

    EXPECT_EQ(between(report, "<th scope=\"row\">Total cost</th><td>", "</td>"),
              figureText(YearValue::cost, totalCost(log.readAll())));

    for (YearValue kind : {YearValue::cost, YearValue::mileage}) {
      const std::vector<Bar> bars = barsOf(report, kind == YearValue::cost ? "Cost per year" : "Mileage per year");
      const LogFigures figures = logFigures(log.readAll(), currentYear);
      ASSERT_EQ(bars.size(), figures.years.size());
      std::vector<std::optional<float>> expected;
      float largest = 0;
      for (std::size_t i = 0; i < bars.size(); ++i) {
        const Bar& bar = bars[i];
        SCOPED_TRACE(bar.year);
        EXPECT_EQ(bar.year, figures.years.front().year + static_cast<int>(i));
        const auto twoDigits = static_cast<float>(bar.year % 100);
        float foundFirst = 0;
        const YearMileage mileage = yearMileage(log.readAll(), twoDigits, foundFirst);
        std::optional<float> figure = kind == YearValue::cost ? std::optional(yearCost(log.readAll(), twoDigits))
                                      : mileage.noRecords     ? std::nullopt
                                                              : std::optional(mileage.mileage);
        if (figures.years[i].records == 0) {
          EXPECT_EQ(bar.title, "no records");
          figure = std::nullopt;
        } else {
          EXPECT_EQ(bar.title, figure ? figureText(kind, *figure) : "no mileage figure");
        }
        expected.push_back(figure);
        if (figure) largest = std::max(largest, *figure);
      }
      for (std::size_t i = 0; i < bars.size(); ++i) {
        const Bar& bar = bars[i];
        SCOPED_TRACE(bar.year);
        ASSERT_EQ(bar.height.has_value(), expected[i] && *expected[i] > 0) << bar.title;
        if (!bar.height) continue;
        // Written to two decimals: the height and its top each within 0.005.
        EXPECT_NEAR(*bar.height, *expected[i] / static_cast<double>(largest) * bar.slotHeight, 0.0051);
        EXPECT_NEAR(*bar.top + *bar.height, 226, 0.011) << "bars stand on the axis";
      }
    }

    const auto records = logRecords(log);
    const std::vector<Row> rows = recordRows(report);
    ASSERT_EQ(rows.size(), records.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE("record " + std::to_string(records[i].number));
      const LogRecord& record = records[i].record;
      const std::optional<Date> date = monthDayYear(record.date(), currentYear);
      EXPECT_EQ(rows[i].date, date ? isoText(*date) : storedText(record.date()));
      EXPECT_EQ(rows[i].mileage, decimalPlaces(record.mileage(), 0));
      EXPECT_EQ(rows[i].service, storedText(record.service()));
      EXPECT_EQ(rows[i].cost, decimalPlaces(record.cost(), 2));
    }
  }
}

TEST_F(HtmlReportTest, TotalsGiveCostMileageCostPerMileAndSpan) {
  const std::string totals =
      between(reportOf(recordBytes(1000, "05-01-97", "Oil", 10) + recordBytes(2500, "07-01-99", "Brakes", 5) +
                       recordBytes(3000, "01-01-.5", "Oil", 30) + recordBytes(4000, "03-03-02", "Tires", 40)),
              "<section id=\"totals\">", "</section>");
  for (const char* row : {"<th scope=\"row\">Total cost</th><td>85.00</td>", "<th scope=\"row\">Mileage</th><td>3000</td>",
                          "<th scope=\"row\">Cost per mile</th><td>0.028</td>",
                          "<th scope=\"row\">Span</th><td>1997-05-01 to 2002-03-03, years 1997 to 2002, 4 records "
                          "(1 with a date whose last two characters are no year)</td>"}) {
    EXPECT_NE(totals.find(row), std::string::npos) << row << "\n" << totals;
  }
  // Without a mileage to divide by there is no cost per mile.
  const std::string one = between(reportOf(recordBytes(1000, "05-01-97", "Oil", 10)), "<section id=\"totals\">", "</section>");
  EXPECT_NE(one.find("<th scope=\"row\">Mileage</th><td>0</td>"), std::string::npos) << one;
  EXPECT_NE(one.find("<th scope=\"row\">Cost per mile</th><td>none</td>"), std::string::npos) << one;
}

TEST_F(HtmlReportTest, StoredTextIsEscapedAndGoesOutAsUtf8) {
  ReportHeading heading;
  heading.vehicle = "Bob's <\"van\"> & co \x82\x01";
  const std::string report =
      reportOf(recordBytes(1000, "01-02-85", "<script>alert(1)</script> \xDB", 12.5f), heading);
  EXPECT_NE(report.find("<h1>Bob&#39;s &lt;&quot;van&quot;&gt; &amp; co \xC3\xA9\xE2\x98\xBA</h1>"), std::string::npos);
  EXPECT_NE(report.find("<title>Bob&#39;s &lt;&quot;van&quot;&gt; &amp; co \xC3\xA9\xE2\x98\xBA: service history</title>"),
            std::string::npos);
  EXPECT_NE(report.find("<td>&lt;script&gt;alert(1)&lt;/script&gt; \xE2\x96\x88</td>"), std::string::npos);
  EXPECT_EQ(report.find("<script"), std::string::npos);
  // In the page margin the name is a CSS string that nothing in it can end.
  EXPECT_NE(report.find(R"(@top-left { content: "Bob\000027s \00003C\000022van\000022\00003E \000026 co \0000E9\00263A";)"),
            std::string::npos);
}

TEST_F(HtmlReportTest, TheForecastSectionIsThereOnlyWhenGiven) {
  const std::string file = recordBytes(1000, "01-02-85", "Oil", 12.5f);
  EXPECT_EQ(reportOf(file).find("id=\"forecast\""), std::string::npos);

  ReportHeading heading;
  heading.forecast = std::vector<ForecastRow>{};
  EXPECT_NE(reportOf(file, heading).find("<p>No service has a forecast.</p>"), std::string::npos);

  heading.forecast = std::vector<ForecastRow>{
      {"Oil & filter", "05-02-2025", "5000", "118000", "11-02-2025", "history", "<due>"},
      {"Bad \xFF byte \x07", "", "", "", "", "", ""}};
  const std::string report = reportOf(file, heading);
  const std::string table = between(report, "<section id=\"forecast\">", "</section>");
  EXPECT_NE(table.find("<tr><td>Oil &amp; filter</td><td>05-02-2025</td><td class=\"n\">5000</td>"
                       "<td class=\"n\">118000</td><td>11-02-2025</td><td>history</td><td>&lt;due&gt;</td></tr>"),
            std::string::npos);
  EXPECT_NE(table.find("<td>Bad \xEF\xBF\xBD byte \xEF\xBF\xBD</td>"), std::string::npos);
  EXPECT_LT(report.find("id=\"forecast\""), report.find("id=\"records\""));

  heading.forecastNotes = {"Not done in this log: Wipers", "record 2: dated <x>"};
  EXPECT_NE(between(reportOf(file, heading), "<section id=\"forecast\">", "</section>")
                .find("</table>\n<p class=\"note\">Not done in this log: Wipers</p>\n"
                      "<p class=\"note\">record 2: dated &lt;x&gt;</p>\n"),
            std::string::npos);
}

TEST_F(HtmlReportTest, RecordsInATableAYearWithISODates) {
  // Two in 1985, one whose date does not read (it stays in 1985's table), two in 1986,
  // one back in 1985 (a table of its own, in record order).
  const std::string report =
      reportOf(recordBytes(1000, "01-02-85", "Oil", 1) + recordBytes(1100, "12-30-85", "Oil", 1) +
               recordBytes(1200, "13-45-85", "Oil", 1) + recordBytes(1300, "01-05-86", "Oil", 1) +
               recordBytes(1400, "02-05-86", "Oil", 1) + recordBytes(1500, "03-05-85", "Oil", 1));
  const std::string records = between(report, "<section id=\"records\">", "</section>");
  std::vector<std::string> shape;
  static const std::regex piece(R"re(<h3>(\d+)</h3>|<tr><td>([^<]*)</td>)re");
  for (std::sregex_iterator m(records.begin(), records.end(), piece), end; m != end; ++m) {
    shape.push_back((*m)[1].matched ? "year " + (*m)[1].str() : (*m)[2].str());
  }
  EXPECT_EQ(shape, (std::vector<std::string>{"year 1985", "1985-01-02", "1985-12-30", "13-45-85", "year 1986",
                                             "1986-01-05", "1986-02-05", "year 1985", "1985-03-05"}));
  EXPECT_NE(report.find("made 2025-06-30"), std::string::npos);
}

TEST_F(HtmlReportTest, PrintStylesRepeatTheHeadingAndKeepRowsAndChartsWhole) {
  struct Case {
    Paper paper;
    const char* size;
  } cases[] = {{Paper::any, nullptr}, {Paper::a4, "size: A4;"}, {Paper::letter, "size: letter;"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.paper));
    ReportHeading heading;
    heading.paper = c.paper;
    const std::string style = between(reportOf(recordBytes(1, "01-02-85", "Oil", 1), heading), "<style>", "</style>");
    for (const char* rule : {"thead { display: table-header-group; }", "tr { break-inside: avoid;",
                             "figure { margin: 0 0 1em; break-inside: avoid;", "counter(page)", "@top-left",
                             ":root { color: #000; background: #fff; }"}) {
      EXPECT_NE(style.find(rule), std::string::npos) << rule;
    }
    for (const char* size : {"size: A4;", "size: letter;"}) {
      EXPECT_EQ(style.find(size) != std::string::npos, c.size && std::strcmp(size, c.size) == 0) << size;
    }
  }
}

TEST(HtmlIndex, LinksEachReportBesideIt) {
  LogFigures figures;
  figures.records = 3;
  figures.totalCost = 12.5f;
  figures.firstDate = Date{1985, 1, 2};
  const std::string index = htmlIndex({{1, "Blue van", reportFileName(1), figures, LogUnits{}},
                                       {12, "<Red> car", "a b/../c:d.html", LogFigures{}, LogUnits{}}},
                                      made);
  EXPECT_EQ(reportFileName(1), "log-01.html");
  EXPECT_EQ(reportFileName(123), "log-123.html");
  EXPECT_NE(index.find("<td><a href=\"log-01.html\">Blue van</a></td><td class=\"n\">3</td><td>1985-01-02</td><td></td>"
                       "<td class=\"n\">12.50</td>"),
            std::string::npos);
  EXPECT_NE(index.find("<a href=\"a%20b%2F..%2Fc%3Ad.html\">&lt;Red&gt; car</a>"), std::string::npos);
}

// Every kind of page through an HTML5 parser and an XML one: each element closed, no
// script, nothing loaded from outside the page.
TEST_F(HtmlReportTest, PagesAreWellFormedAndSelfContained) {
  const bool python = std::ifstream("/usr/bin/python3").good();
  const bool xmllint = std::ifstream("/usr/bin/xmllint").good();
  if (!python && !xmllint) GTEST_SKIP() << "neither /usr/bin/python3 nor /usr/bin/xmllint is here";

  std::vector<std::string> pages;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    ReportHeading heading;
    heading.vehicle = seed % 2 ? "Bob's <\"van\"> & co \x82\x01" : "";
    if (seed % 3 == 0) heading.forecast = std::vector<ForecastRow>{{"Oil <&>", "\xFF", "", "", "", "", ""}};
    pages.push_back(reportOf(test::randomLog(random), heading));
  }
  pages.push_back(reportOf(""));
  pages.push_back(htmlIndex({{1, "Blue van", "log-01.html", LogFigures{}, LogUnits{}}, {2, "x", "a b/../c:d.html", LogFigures{}, LogUnits{}}}, made));
  pages.push_back(htmlIndex({}, made));

  std::string files;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string name = "page" + std::to_string(i) + ".html";
    folder.write(name, pages[i]);
    files += " " + name;
    for (const char* outside : {"<script", "<link", "<img", "url(", "@import", "http:", "https:", "//"}) {
      EXPECT_EQ(pages[i].find(outside), std::string::npos) << name << ": " << outside;
    }
  }
  if (python) {
    const std::string command =
        "/usr/bin/python3 " + std::string(TANVEL_SOURCE_DIR) + "/tests/support/html_check.py" + files;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  if (xmllint) {
    const std::string command = "/usr/bin/xmllint --noout --nonet" + files;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
}

}  // namespace
}  // namespace tanvel
