// tanvel chart and tanvel report through the command line: over seeded random logs each
// figure is the summaries' own (yearCost, yearMileage, totalCost) and each bar in
// proportion; the chart's glyphs and colour as the locale and the terminal have them;
// the report's forecast rows those of tanvel forecast; every log's report and the index.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <sstream>

#include "cli/CliRun.h"
#include "data/LogScanner.h"
#include "formats/Chart.h"
#include "formats/HtmlReport.h"
#include "models/Summaries.h"
#include "support/DataFiles.h"
#include "support/RandomLogs.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

// An environment variable set for one scope, and put back after it.
class EnvironmentSet {
 public:
  EnvironmentSet(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvironmentSet() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// What the summaries give for a year of the log: the figure the chart and the report
// must show, none for a year without one.
std::optional<float> summariesFigure(const RecordFile& log, int year, YearValue kind) {
  const auto twoDigits = static_cast<float>(year % 100);
  float foundFirst = 0;
  const YearMileage mileage = yearMileage(log.readAll(), twoDigits, foundFirst);
  const float cost = yearCost(log.readAll(), twoDigits);
  switch (kind) {
    case YearValue::cost: return cost;
    case YearValue::mileage: return mileage.noRecords ? std::nullopt : std::optional(mileage.mileage);
    case YearValue::costPerMile:
      return !mileage.noRecords && mileage.mileage > 0 ? std::optional(cost / mileage.mileage) : std::nullopt;
  }
  return std::nullopt;
}

// The eighths a bar of block characters stands for.
int eighthsOf(const std::string& bar) {
  EXPECT_EQ(bar.size() % 3, 0u) << bar;
  int parts = 0;
  for (std::size_t i = 0; i + 3 <= bar.size(); i += 3) {
    EXPECT_EQ(bar.substr(i, 2), "\xE2\x96") << "not a block: " << bar;
    parts += 0x90 - static_cast<unsigned char>(bar[i + 2]);
  }
  return parts;
}

std::size_t columnsOf(const std::string& utf8) {
  std::size_t columns = 0;
  for (char c : utf8) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

struct RandomFolder {
  TempFolder folder;
  RecordFile log;
  explicit RandomFolder(unsigned seed) {
    std::mt19937 random(seed);
    folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "03-07-1985")}));
    folder.write("TNVL1.DAT", randomLog(random));
    folder.write("tanstrg.dat", presetsFile({"Oil and filter", "Wipers", "Brakes & pads"}));
    log.openForReading(" 1 ");
  }
};

TEST(ChartCommand, RandomLogsDrawTheSummariesFiguresInProportion) {
  const EnvironmentSet utf8("LC_ALL", "C.UTF-8");
  const std::pair<const char*, YearValue> kinds[] = {
      {"cost", YearValue::cost}, {"mileage", YearValue::mileage}, {"cost-per-mile", YearValue::costPerMile}};
  static const std::regex line(R"re((\d{4})(?: (?:((?:\xE2\x96[\x88-\x8F])+) )?(\S+))?)re");
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomFolder random(seed);
    const LogFigures figures = logFigures(random.log.readAll(), cliToday.year);
    for (const auto& [what, kind] : kinds) {
      SCOPED_TRACE(what);
      const CliRun run = runCli({"chart", "--log", "1", "--what", what});
      ASSERT_EQ(run.status, 0) << run.err;
      std::istringstream out(run.out);
      std::string text;
      std::getline(out, text);
      if (figures.years.empty()) {
        EXPECT_EQ(text, "log 1 has no records with a year to chart");
        continue;
      }
      EXPECT_EQ(text.rfind(kind == YearValue::mileage ? "Mileage per year, log 1" : "Cost per", 0), 0u) << text;

      std::vector<std::optional<float>> expected;
      float largest = 0;
      std::size_t widest = 1;
      for (const YearFigure& year : figures.years) {
        expected.push_back(year.records > 0 ? summariesFigure(random.log, year.year, kind) : std::nullopt);
        if (expected.back()) {
          largest = std::max(largest, *expected.back());
          widest = std::max(widest, figureText(kind, *expected.back()).size());
        }
      }
      const int barParts = (80 - 6 - static_cast<int>(widest)) * 8;
      for (std::size_t i = 0; i < figures.years.size(); ++i) {
        const int year = figures.years[i].year;
        SCOPED_TRACE(year);
        ASSERT_TRUE(std::getline(out, text));
        EXPECT_LE(columnsOf(text), 80u);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        EXPECT_EQ(std::stoi(m[1]), year) << "every year from the first to the last";
        if (figures.years[i].records == 0) {
          EXPECT_FALSE(m[3].matched) << "a year without records shows its year alone";
          continue;
        }
        EXPECT_EQ(m[3].str(), expected[i] ? figureText(kind, *expected[i]) : "-");
        const int parts = m[2].matched ? eighthsOf(m[2]) : 0;
        if (!expected[i] || *expected[i] <= 0) {
          EXPECT_EQ(parts, 0);
          continue;
        }
        // The bar is the figure's share of the widest, to the nearest eighth of a cell.
        const double share = static_cast<double>(*expected[i]) / static_cast<double>(largest);
        EXPECT_NEAR(parts, share * barParts, 0.5 + 1e-6) << text;
      }
      EXPECT_FALSE(std::getline(out, text)) << "more lines than years: " << text;
    }
  }
}

TEST(ChartCommand, GlyphsOfTheLocaleAndColourOnlyOnATerminal) {
  TempFolder folder;
  writeLog(folder, {recordBytes(1000, "01-05-24", "Oil", 30), recordBytes(2000, "06-05-25", "Oil", 60)});
  const std::vector<std::string> chart = {"chart", "--log", "1"};
  {
    const EnvironmentSet ascii("LC_ALL", "C");
    const CliRun run = runCli(chart);
    // 69 cells of bar beside "2025 " and " 60.00"; 34.5 of them are 35 whole ones.
    EXPECT_EQ(run.out, "Cost per year, log 1\n2024 " + std::string(35, '#') + " 30.00\n2025 " + std::string(69, '#') +
                           " 60.00\n");
  }
  const EnvironmentSet utf8("LC_ALL", "C.UTF-8");
  std::string full;
  for (int i = 0; i < 69; ++i) full += "\xE2\x96\x88";
  std::string half;
  for (int i = 0; i < 34; ++i) half += "\xE2\x96\x88";
  half += "\xE2\x96\x8C";  // and half a cell: the left half block
  EXPECT_EQ(runCli(chart).out, "Cost per year, log 1\n2024 " + half + " 30.00\n2025 " + full + " 60.00\n");

  // On a terminal the bars are coloured, unless NO_COLOR is set to something.
  const struct {
    const char* noColor;
    bool coloured;
  } cases[] = {{nullptr, true}, {"", true}, {"1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.noColor ? c.noColor : "unset");
    const EnvironmentSet noColor("NO_COLOR", c.noColor);
    SysOverride sys;
    sys.next().isatty = [](int fd) { return fd == 1 ? 1 : 0; };
    const std::string out = runCli(chart).out;
    EXPECT_EQ(out.find("\x1b[36m" + full + "\x1b[39m 60.00") != std::string::npos, c.coloured) << out;
    EXPECT_EQ(out.find('\x1b') != std::string::npos, c.coloured);
  }
}

std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find(to, start + from.size());
  return text.substr(start + from.size(), end == std::string::npos ? std::string::npos : end - start - from.size());
}

std::string unescaped(std::string text) {
  static const std::pair<std::string, std::string> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, entity.size(), character);
  }
  return text;
}

// The cells of each row of the table with this class, unescaped.
std::vector<std::vector<std::string>> tableRows(const std::string& page, const std::string& tableClass) {
  const std::string table = between(page, "<table class=\"" + tableClass + "\">", "</table>");
  static const std::regex row("<tr>(.*?)</tr>"), cell("<td[^>]*>(.*?)</td>");
  std::vector<std::vector<std::string>> rows;
  for (std::sregex_iterator r(table.begin(), table.end(), row), end; r != end; ++r) {
    const std::string cells = (*r)[1];
    std::vector<std::string> values;
    for (std::sregex_iterator c(cells.begin(), cells.end(), cell); c != end; ++c) values.push_back(unescaped((*c)[1]));
    if (!values.empty()) rows.push_back(values);
  }
  return rows;
}

// The table lines of tanvel forecast's output as cells (two blanks or more apart).
std::vector<std::vector<std::string>> forecastTable(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text.substr(text.find("\n\n") + 2));
  static const std::regex gap(" {2,}");
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line) && !line.empty() && line.rfind("~ ", 0) != 0) {
    std::vector<std::string> cells;
    for (std::sregex_token_iterator it(line.begin(), line.end(), gap, -1), end; it != end; ++it) cells.push_back(*it);
    rows.push_back(cells);
  }
  return rows;
}

TEST(ReportCommand, RandomLogsShowTheSummariesFiguresAndTheForecastTable) {
  static const std::regex group(
      R"re(<g><title>(\d{4}): ([^<]*)</title><rect class="slot" x="[^"]*" y="[^"]*" width="[^"]*" height="([^"]*)"/>(?:<rect class="bar" x="[^"]*" y="([^"]*)" width="[^"]*" height="([^"]*)"/>)?</g>)re");
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomFolder random(seed);
    const CliRun run = runCli({"report", "--log", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string& page = run.out;
    EXPECT_EQ(between(page, "<th scope=\"row\">Total cost</th><td>", "</td>"),
              figureText(YearValue::cost, totalCost(random.log.readAll())));

    const LogFigures figures = logFigures(random.log.readAll(), cliToday.year);
    for (YearValue kind : {YearValue::cost, YearValue::mileage}) {
      const std::string caption = kind == YearValue::cost ? "Cost per year" : "Mileage per year";
      SCOPED_TRACE(caption);
      const std::string svg = between(page, "<figcaption>" + caption + "</figcaption>", "</svg>");
      std::vector<std::smatch> bars;
      for (std::sregex_iterator it(svg.begin(), svg.end(), group), end; it != end; ++it) bars.push_back(*it);
      ASSERT_EQ(bars.size(), figures.years.size());
      std::vector<std::optional<float>> expected;
      float largest = 0;
      for (std::size_t i = 0; i < bars.size(); ++i) {
        const int year = figures.years[i].year;
        EXPECT_EQ(std::stoi(bars[i][1]), year);
        const std::optional<float> figure =
            figures.years[i].records > 0 ? summariesFigure(random.log, year, kind) : std::nullopt;
        const std::string title = unescaped(bars[i][2]);
        if (figures.years[i].records == 0) {
          EXPECT_EQ(title, "no records");
        } else {
          EXPECT_EQ(title, figure ? figureText(kind, *figure) : "no mileage figure") << year;
        }
        expected.push_back(figure);
        if (figure) largest = std::max(largest, *figure);
      }
      for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(figures.years[i].year);
        ASSERT_EQ(bars[i][5].matched, expected[i] && *expected[i] > 0);
        if (!bars[i][5].matched) continue;
        // Two decimals: within 0.005 of the figure's share of the plot's height.
        EXPECT_NEAR(std::stod(bars[i][5]), *expected[i] / static_cast<double>(largest) * std::stod(bars[i][3]), 0.0051);
      }
    }
    std::size_t rows = 0;
    for (std::size_t at = page.find("<table class=\"list records\">"); at != std::string::npos;
         at = page.find("<table class=\"list records\">", at + 1)) {
      rows += tableRows(page.substr(at), "list records").size();
    }
    EXPECT_EQ(rows, logRecords(random.log).size());

    // The forecast rows are the forecast table's, cell for cell, on the same day.
    const CliRun forecast = runCli({"forecast", "--log", "1"});
    ASSERT_EQ(forecast.status, 0) << forecast.err;
    EXPECT_EQ(tableRows(page, "list forecast"), forecastTable(forecast.out)) << forecast.out;
  }
}

// Every log's report as `report --log N` writes it, and an index that links to each.
TEST(ReportCommand, AllWritesEachLogAndAnIndex) {
  TempFolder folder;
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "03-07-1985"), slotBytes(2, "", ""),
                                             slotBytes(3, "Caf\x82 racer", "new log")}));
  folder.write("TNVL1.DAT", recordBytes(1000, "01-05-24", "Oil change", 30) + recordBytes(2000, "06-05-25", "Oil change", 60));
  folder.write("tanstrg.dat", presetsFile({"Oil change"}));
  const Files before = filesIn(folder.path());
  const CliRun run = runCli({"report", "--all", "-o", "reports", "--paper", "a4"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string out = folder.path() + "/reports/";
  EXPECT_EQ(run.out, out + "log-01.html: 2 records\n" + out + "log-03.html: 0 records\n" + out + "index.html: 2 logs\n");
  const Files written = filesIn(folder.path() + "/reports");
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written.at("log-01.html"), runCli({"report", "--log", "1", "--paper", "a4"}).out);
  EXPECT_EQ(written.at("log-03.html"), runCli({"report", "--log", "3", "--paper", "a4"}).out);
  EXPECT_NE(written.at("log-03.html").find("<h1>Caf\xC3\xA9 racer</h1>"), std::string::npos);
  const std::string& index = written.at("index.html");
  EXPECT_NE(index.find("href=\"log-01.html\""), std::string::npos);
  EXPECT_NE(index.find("href=\"log-03.html\""), std::string::npos);
  EXPECT_NE(index.find("size: A4"), std::string::npos);
  EXPECT_NE(written.at("log-01.html").find("<td>Oil change</td>"), std::string::npos) << "the forecast section";

  // -o FILE writes the file, replacing one that is there.
  folder.write("van.html", "old");
  EXPECT_EQ(runCli({"report", "--log", "1", "-o", "van.html"}).status, 0);
  EXPECT_EQ(folder.read("van.html"), runCli({"report", "--log", "1"}).out);
  std::remove("van.html");
  std::filesystem::remove_all("reports");
  EXPECT_EQ(filesIn(folder.path()), before);
}

TEST(ReportCommand, RefusalsAndUsage) {
  TempFolder folder;
  writeLog(folder, {recordBytes(1000, "01-05-24", "Oil", 30)});
  folder.write("tanstrg.dat", presetsFile({"Oil"}));
  folder.write("a-file", "x");
  const Files before = filesIn(folder.path());
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"report"}, 2, "tanvel: give either --log N or --all (see 'tanvel report --help')\n"},
      {{"report", "--log", "1", "--all", "-o", "x"}, 2, "tanvel: give either --log N or --all (see 'tanvel report --help')\n"},
      {{"report", "--all"}, 2, "tanvel: --all needs -o FOLDER (see 'tanvel report --help')\n"},
      {{"report", "--log", "1", "--paper", "a3"}, 2,
       "tanvel: --paper: a3 not in {any,a4,letter} (see 'tanvel report --help')\n"},
      {{"report", "--log", "9"}, 1, "tanvel: no log 9 in " + folder.path() + "\n"},
      {{"report", "--log", "1", "-o", "/nonexistent/van.html"}, 1,
       "tanvel: cannot write /nonexistent/van.html: No such file or directory\n"},
      {{"report", "--log", "1", "-o", "tnvl1.dat"}, 1,
       "tanvel: " + folder.path() + "/tnvl1.dat is one of the data folder's own files; choose another name\n"},
      {{"report", "--all", "-o", "a-file"}, 1, "tanvel: cannot make the folder a-file: File exists\n"},
      {{"chart", "--log", "9"}, 1, "tanvel: no log 9 in " + folder.path() + "\n"},
      {{"chart", "--log", "1", "--what", "speed"}, 2,
       "tanvel: --what: speed not in {cost,mileage,cost-per-mile,cost-per-km,cost-per-hour,economy} (see 'tanvel chart --help')\n"},
      {{"chart", "--log", "1", "--by", "month"}, 2, "tanvel: --by month charts only --what economy (see 'tanvel chart --help')\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const CliRun run = runCli(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(filesIn(folder.path()), before);
}

TEST(NewCommands, HelpNamesTheirOptions) {
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
      {{"--help"}, {"forecast", "interval", "chart", "report"}},
      {{"forecast", "--help"}, {"--log N", "--today YYYY-MM-DD", "--mileage M", "--within DAYS", "--json", "--ics FILE",
                                "--only-due"}},
      {{"interval", "--help"}, {"set", "list"}},
      {{"interval", "set", "--help"}, {"SERVICE", "--miles M", "--months N", "--years N", "--weeks N", "--days N"}},
      {{"chart", "--help"}, {"--log N", "--by year", "--what cost|mileage|cost-per-mile"}},
      {{"report", "--help"}, {"--log N", "--all", "-o,--output PATH", "--paper a4|letter"}},
  };
  for (const auto& [args, expected] : cases) {
    SCOPED_TRACE(args.front());
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, 0);
    for (const std::string& text : expected) EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace tanvel::test
