// tanvel forecast and tanvel interval through the command line: small, regular logs
// whose answers are worked out by hand, the JSON against its schema, the calendar file,
// intervals.txt set and listed, and what each refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "cli/CliRun.h"
#include "platform/FolderLock.h"
#include "support/DataFiles.h"

namespace tanvel::test {
namespace {

const Date dayZero{2025, 1, 1};
std::string stored(int day) { return storedDateText(addDays(dayZero, day)); }
std::string iso(int day) { return isoText(addDays(dayZero, day)); }

// A van driven `rate` miles a day from 10000 at day 0, filled up every ten days up to
// day 360, and the services done on the days given.
std::vector<std::string> regularLog(int rate, const std::vector<std::pair<std::string, std::vector<int>>>& services) {
  std::vector<std::pair<int, std::string>> done;
  for (int d = 0; d <= 360; d += 10) done.push_back({d, "Fuel"});
  for (const auto& [service, days] : services) {
    for (int d : days) done.push_back({d, service});
  }
  std::stable_sort(done.begin(), done.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> records;
  for (const auto& [d, service] : done) {
    records.push_back(recordBytes(static_cast<float>(10000 + rate * d), stored(d), service, 10));
  }
  return records;
}

// The cells of a table line: the columns are two blanks or more apart, a cell holds
// single blanks at most.
std::vector<std::string> cellsOf(const std::string& line) {
  static const std::regex gap(" {2,}");
  std::vector<std::string> cells;
  for (std::sregex_token_iterator it(line.begin(), line.end(), gap, -1), end; it != end; ++it) {
    if (!it->str().empty()) cells.push_back(*it);
  }
  return cells;
}

std::vector<std::string> rowOf(const std::string& table, const std::string& service) {
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells = cellsOf(line);
    if (!cells.empty() && cells.front() == service) return cells;
  }
  return {};
}

bool haveJsonSchema() { return std::system("/usr/bin/python3 -c 'import jsonschema' 2>/dev/null") == 0; }

// Each file against doc/tanvel-forecast.schema.json, by Debian's python3-jsonschema.
void expectValidJson(const std::vector<std::string>& files) {
  std::string command = "/usr/bin/python3 -c 'import json, sys, jsonschema\n"
                        "schema = json.load(open(sys.argv[1]))\n"
                        "jsonschema.Draft202012Validator.check_schema(schema)\n"
                        "for f in sys.argv[2:]: jsonschema.Draft202012Validator(schema).validate(json.load(open(f)))' " +
                        std::string(TANVEL_SOURCE_DIR) + "/doc/tanvel-forecast.schema.json";
  for (const std::string& file : files) command += " " + file;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

struct ForecastFolder : ::testing::Test {
  TempFolder folder;
  ForecastFolder() { folder.write("tanstrg.dat", presetsFile({"Oil change    ", "Tire rotation", "Wipers"})); }
};

TEST_F(ForecastFolder, PlainCasesEndToEnd) {
  const std::string oil = "Oil change: 5000 miles, 180 days\n";
  using Row = std::vector<std::string>;
  struct Case {
    std::string name;
    std::vector<std::string> records;
    std::string intervals;
    std::vector<std::string> args;
    std::string service;
    Row row;
  } cases[] = {
      // At 30 a day the log ends at day 360 and 20800; day 370 is 21100. 24000 is 2900
      // miles on: 96.7 days, day 466, before day 480 by time.
      {"set by mileage", regularLog(30, {{"Oil change", {0, 300}}}), oil, {"--today", iso(370)}, "Oil change",
       {"Oil change", iso(300) + ", 19000 mi", "5000 mi, 180 days", "24000", iso(466), "mileage", "ok"}},
      // At 20 a day 21000 is 3600 miles after day 370's 17400: day 550; day 480 first.
      {"set by time", regularLog(20, {{"Oil change", {0, 300}}}), oil, {"--today", iso(370)}, "Oil change",
       {"Oil change", iso(300) + ", 16000 mi", "5000 mi, 180 days", "21000", iso(480), "time", "ok"}},
      {"learned, both on one day", regularLog(30, {{"Tire rotation", {0, 180, 360}}}), "", {"--today", iso(370)},
       "Tire rotation",
       {"Tire rotation", iso(360) + ", 20800 mi", "~5400 mi, ~180 days", "26200", iso(540), "mileage and time", "ok"}},
      {"imported services in any case count",
       regularLog(30, {{"OIL CHANGE", {0}}, {"oil change   ", {300}}, {"Oil changed", {350}}}), "oil CHANGE: 5000 miles, 180 days",
       {"--today", iso(370)}, "Oil change",
       {"Oil change", iso(300) + ", 19000 mi", "5000 mi, 180 days", "24000", iso(466), "mileage", "ok"}},
      {"26 days before, soon", regularLog(30, {{"Oil change", {0, 300}}}), oil, {"--today", iso(440)}, "Oil change",
       {"Oil change", iso(300) + ", 19000 mi", "5000 mi, 180 days", "24000", iso(466), "mileage", "soon"}},
      {"--within 10: ok", regularLog(30, {{"Oil change", {0, 300}}}), oil, {"--today", iso(440), "--within", "10"},
       "Oil change", {"Oil change", iso(300) + ", 19000 mi", "5000 mi, 180 days", "24000", iso(466), "mileage", "ok"}},
      {"on its day, due", regularLog(30, {{"Oil change", {0, 300}}}), oil, {"--today", iso(466)}, "Oil change",
       {"Oil change", iso(300) + ", 19000 mi", "5000 mi, 180 days", "24000", iso(466), "mileage", "due"}},
      {"a mileage given past the due one", regularLog(30, {{"Oil change", {0, 300}}}), oil,
       {"--today", iso(370), "--mileage", "24001"}, "Oil change",
       {"Oil change", iso(300) + ", 19000 mi", "5000 mi, 180 days", "24000", iso(369), "mileage", "overdue"}},
      {"no dates at all",
       {recordBytes(1000, "", "Oil change", 1), recordBytes(4000, "", "Oil change", 1),
        recordBytes(7000, "", "Oil change", 1), recordBytes(9800, "", "Fuel", 1)},
       "", {"--today", "2025-05-01"}, "Oil change",
       {"Oil change", "7000 mi", "~3000 mi", "10000", "-", "-",
        "soon (no driving rate: no record has a date that reads; no interval by time)"}},
      {"one performance only", regularLog(30, {{"Wipers", {200}}}), "", {"--today", iso(370)}, "Wipers",
       {"Wipers", iso(200) + ", 16000 mi", "-", "-", "-", "-", "done once only, and intervals.txt gives it no interval"}},
      {"a service of intervals.txt never done", regularLog(30, {}), "Timing belt: 60000 miles", {"--today", iso(370)},
       "Timing belt", {"Timing belt", "never", "60000 mi", "-", "-", "-", "never done in this log"}},
  };
  std::vector<std::string> jsonFiles;
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.name);
    writeLog(folder, c.records);
    if (c.intervals.empty()) {
      std::remove("intervals.txt");
    } else {
      folder.write("intervals.txt", c.intervals);
    }
    std::vector<std::string> args = {"forecast", "--log", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun table = runCli(args);
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.err, "");
    EXPECT_EQ(rowOf(table.out, c.service), c.row) << table.out;

    args.push_back("--json");
    const CliRun json = runCli(args);
    ASSERT_EQ(json.status, 0) << json.err;
    const std::string file = folder.path() + "/case" + std::to_string(n) + ".json";
    std::ofstream(file) << json.out;
    jsonFiles.push_back(file);
    const nlohmann::json document = nlohmann::json::parse(json.out);
    bool found = false;
    for (const nlohmann::json& s : document["services"]) {
      if (s["service"] != c.service) continue;
      found = true;
      EXPECT_EQ(s["dueDate"], c.row[4] == "-" ? nlohmann::json(nullptr) : nlohmann::json(c.row[4]));
      const std::string word = c.row[6].substr(0, c.row[6].find(' '));
      const bool named = word == "overdue" || word == "due" || word == "soon" || word == "ok";
      EXPECT_EQ(s["status"], named ? nlohmann::json(word) : nlohmann::json(nullptr));
    }
    EXPECT_TRUE(found) << json.out;
  }
  if (!haveJsonSchema()) GTEST_SKIP() << "python3-jsonschema is not installed for /usr/bin/python3";
  expectValidJson(jsonFiles);
}

TEST_F(ForecastFolder, SaysTheDayTheMileageAndTheRateItRestsOn) {
  writeLog(folder, regularLog(30, {{"Oil change", {0, 300}}, {"Tire rotation", {0, 180, 360}}}));
  folder.write("intervals.txt", "Oil change: 5000 miles, 180 days\n");
  const CliRun run = runCli({"forecast", "--log", "1", "--today", iso(370)});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find("\n\n") + 2),
            "Log 1, Blue van, on 2026-01-06: about 21100 miles\n"
            "Driving rate: 30.0 miles a day, from 10000 miles on 2025-01-01 to 20800 miles on 2025-12-27 (360 days)\n\n");
  EXPECT_NE(run.out.find("\n\nSERVICE "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n~ learned from the log's own history"), std::string::npos);
  // Most urgent first: the oil (day 466) before the tires (day 540), then those with no day.
  EXPECT_LT(run.out.find("\nOil change "), run.out.find("\nTire rotation "));
  EXPECT_LT(run.out.find("\nTire rotation "), run.out.find("\nWipers "));

  const nlohmann::json json = nlohmann::json::parse(runCli({"forecast", "--log", "1", "--today", iso(370), "--json"}).out);
  EXPECT_EQ(json["format"], "tanvel-forecast");
  EXPECT_EQ(json["version"], 3);
  EXPECT_EQ(json["units"], (nlohmann::json{{"distance", "miles"}, {"volume", "gal"}, {"currency", "$"}}));
  EXPECT_EQ(json["today"], "2026-01-06");
  EXPECT_EQ(json["mileage"], 21100);
  EXPECT_EQ(json["rate"]["milesPerDay"], 30);
  EXPECT_EQ(json["rate"]["storedLastDate"], "12-27-25");
  const nlohmann::json& oil = json["services"][0];
  EXPECT_EQ(oil["service"], "Oil change");
  EXPECT_EQ(oil["storedService"], "Oil change    ");
  EXPECT_EQ(oil["preset"], "F1");
  EXPECT_EQ(oil["intervalsLine"], 1);
  EXPECT_EQ(oil["lastDate"], "2025-10-28");
  EXPECT_EQ(oil["storedLastDate"], "10-28-25");
  EXPECT_EQ(oil["timeInterval"], (nlohmann::json{{"count", 180}, {"unit", "days"}, {"text", "180 days"}}));
  EXPECT_EQ(oil["dueDateByMileage"], "2026-04-12");
  EXPECT_EQ(oil["dueDateByTime"], "2026-04-26");
  EXPECT_EQ(oil["setBy"], "mileage");
}

TEST_F(ForecastFolder, EveryServiceOfTheLogAndTheDateToCheck) {
  // Brake pads twice (no preset), the battery once (no preset: no row), two presets
  // never done; the second oil change typed a year early.
  std::vector<std::string> records =
      regularLog(30, {{"Oil change", {0}}, {"Brake pads", {50, 250}}, {"battery", {100}}});
  records.push_back(recordBytes(10000 + 30 * 300, storedDateText(addDays(dayZero, 300 - 365)), "Oil change", 10));
  writeLog(folder, records);
  const int misdated = static_cast<int>(records.size());
  const CliRun run = runCli({"forecast", "--log", "1", "--today", iso(370)});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string note = "record " + std::to_string(misdated) + ": dated " + iso(300 - 365) + " but after record " +
                           "34 (" + iso(290) + ", 18700 mi) by mileage; check its date\n";
  EXPECT_EQ(run.err, note);
  EXPECT_EQ(run.out.substr(run.out.rfind("\n\n") + 2), "Not done in this log: Tire rotation, Wipers\n" + note);
  EXPECT_EQ(rowOf(run.out, "Oil change")[1], "19000 mi") << "by its mileage, without its date";
  EXPECT_EQ(rowOf(run.out, "Brake pads")[1], iso(250) + ", 17500 mi");
  EXPECT_EQ(rowOf(run.out, "Brake pads")[2], "~6000 mi, ~200 days");
  EXPECT_EQ(rowOf(run.out, "battery"), std::vector<std::string>{});
  EXPECT_EQ(rowOf(run.out, "Fuel"), std::vector<std::string>{});

  const CliRun json = runCli({"forecast", "--log", "1", "--today", iso(370), "--json"});
  const nlohmann::json document = nlohmann::json::parse(json.out);
  EXPECT_EQ(document["notDone"], nlohmann::json::array({"Tire rotation", "Wipers"}));
  EXPECT_EQ(document["misdated"][0]["record"], misdated);
  EXPECT_EQ(document["misdated"][0]["otherIs"], "below");
  folder.write("forecast.json", json.out);
  if (haveJsonSchema()) expectValidJson({folder.path() + "/forecast.json"});
  EXPECT_EQ(runCli({"forecast", "--log", "1", "--today", iso(370), "--only-due"}).err, "")
      << "--only-due stays silent for cron";
}

TEST_F(ForecastFolder, DueWithoutAMileageTakesTheForecastsEstimate) {
  writeLog(folder, regularLog(30, {{"Oil change", {0, 300}}}));
  const nlohmann::json forecast = nlohmann::json::parse(runCli({"forecast", "--log", "1", "--json"}).out);
  const std::string estimate = std::to_string(std::llround(forecast["mileage"].get<double>()));
  const CliRun due = runCli({"due", "--log", "1"});
  EXPECT_EQ(due.status, 0) << due.err;
  EXPECT_EQ(due.err, "tanvel: no --mileage: today's taken as about " + estimate +
                         " miles, as tanvel forecast estimates it\n");
  EXPECT_EQ(due.out, runCli({"due", "--log", "1", "--mileage", estimate}).out);

  writeLog(folder, {});
  const CliRun empty = runCli({"due", "--log", "1"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err, "tanvel: no record of log 1 has a mileage to estimate today's from; give --mileage M\n");
}

TEST_F(ForecastFolder, FillUpsTheFuelDataNamesAreNoService) {
  std::vector<std::string> records = regularLog(30, {{"Oil change", {0, 300}}});
  records.push_back(recordBytes(10000 + 30 * 361, stored(361), "Gas", 40));
  records.push_back(recordBytes(10000 + 30 * 362, stored(362), "Gas", 40));
  writeLog(folder, records);
  const std::vector<std::string> args = {"forecast", "--log", "1", "--today", iso(370)};
  EXPECT_FALSE(rowOf(runCli(args).out, "Gas").empty()) << "a service done twice, until the fuel data names it";
  const int n = static_cast<int>(records.size());
  folder.write("fuel.txt", "1 " + std::to_string(n - 1) + " " + iso(361) + " " + std::to_string(10000 + 30 * 361) +
                               " 10 gal full\n1 " + std::to_string(n) + " " + iso(362) + " " +
                               std::to_string(10000 + 30 * 362) + " 10 gal full\n");
  const CliRun run = runCli(args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(rowOf(run.out, "Gas").empty()) << run.out;
}

TEST_F(ForecastFolder, OnlyDueSaysNothingUntilSomethingIsDue) {
  writeLog(folder, regularLog(30, {{"Oil change", {0, 300}}, {"Tire rotation", {0, 180, 360}}}));
  folder.write("intervals.txt", "Oil change: 5000 miles, 180 days\n");
  const CliRun quiet = runCli({"forecast", "--log", "1", "--today", iso(370), "--only-due"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  const CliRun due = runCli({"forecast", "--log", "1", "--today", iso(466), "--only-due"});
  EXPECT_EQ(due.status, 0);
  EXPECT_EQ(rowOf(due.out, "Oil change").back(), "due");
  EXPECT_EQ(rowOf(due.out, "Tire rotation"), std::vector<std::string>{});
  const nlohmann::json json =
      nlohmann::json::parse(runCli({"forecast", "--log", "1", "--today", iso(370), "--only-due", "--json"}).out);
  EXPECT_EQ(json["services"], nlohmann::json::array());
}

TEST_F(ForecastFolder, TheCalendarFileGoesWhereItIsAskedFor) {
  writeLog(folder, regularLog(30, {{"Oil change", {0, 300}}, {"Tire rotation", {0, 180, 360}}}));
  folder.write("intervals.txt", "Oil change: 5000 miles, 180 days\n");
  const std::time_t before = std::time(nullptr);
  const CliRun toFile = runCli({"forecast", "--log", "1", "--today", iso(370), "--ics", "van.ics"});
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(rowOf(toFile.out, "Oil change").at(4), iso(466)) << "the table as well";
  const std::string ics = folder.read("van.ics");
  EXPECT_EQ(ics.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", 0), 0u);
  EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20260412\r\nDTEND;VALUE=DATE:20260413\r\n"), std::string::npos);
  EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20260625\r\n"), std::string::npos);
  EXPECT_NE(ics.find("SUMMARY:Oil change due \xE2\x80\x94 Blue van\r\n"), std::string::npos);
  EXPECT_EQ(ics.find("Wipers"), std::string::npos) << "a service with no day has no event";
  // Stamped with the system's clock.
  std::smatch stamp;
  ASSERT_TRUE(std::regex_search(ics, stamp, std::regex("DTSTAMP:(\\d{8}T\\d{6}Z)")));
  char low[32], high[32];
  const std::time_t after = std::time(nullptr);
  std::strftime(low, sizeof low, "%Y%m%dT%H%M%SZ", std::gmtime(&before));
  std::strftime(high, sizeof high, "%Y%m%dT%H%M%SZ", std::gmtime(&after));
  EXPECT_GE(stamp[1].str(), std::string(low));
  EXPECT_LE(stamp[1].str(), std::string(high));

  // A moment the command line is given is the one the file is stamped with.
  {
    const std::vector<const char*> argv{"tanvel", "forecast", "--log", "1", "--ics", "-"};
    std::ostringstream out, err;
    const int status = runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, cliToday, nullptr,
                                      std::int64_t{1767225600} + 3600);  // 2026-01-01 01:00 UTC
    ASSERT_EQ(status, 0) << err.str();
    EXPECT_NE(out.str().find("DTSTAMP:20260101T010000Z\r\n"), std::string::npos) << out.str();
  }

  const CliRun toOutput = runCli({"forecast", "--log", "1", "--today", iso(370), "--ics", "-"});
  ASSERT_EQ(toOutput.status, 0) << toOutput.err;
  EXPECT_EQ(toOutput.out.rfind("BEGIN:VCALENDAR\r\n", 0), 0u) << "the calendar alone";
  EXPECT_EQ(toOutput.out.substr(toOutput.out.size() - 15), "END:VCALENDAR\r\n");
  // Every event's UID the same in both, so that the second import moves the first.
  auto uids = [](const std::string& text) {
    std::vector<std::string> found;
    const std::regex uid("UID:([^\r]*)\r\n");
    for (std::sregex_iterator it(text.begin(), text.end(), uid), end; it != end; ++it) found.push_back((*it)[1]);
    return found;
  };
  EXPECT_EQ(uids(ics), uids(toOutput.out));
  EXPECT_EQ(uids(ics).size(), 2u);
}

// Mileages past what a 64-bit integer holds (the record's number format reaches 1.7e38)
// are written out in whole miles, never wrapped round.
TEST_F(ForecastFolder, HugeMileagesAreWrittenWhole) {
  writeLog(folder, {recordBytes(1e20f, stored(0), "Oil change", 1), recordBytes(2e20f, stored(100), "Oil change", 1)});
  const CliRun table = runCli({"forecast", "--log", "1", "--today", iso(110)});
  ASSERT_EQ(table.status, 0) << table.err;
  const std::vector<std::string> row = rowOf(table.out, "Oil change");
  ASSERT_EQ(row.size(), 7u) << table.out;
  EXPECT_EQ(row[1], iso(100) + ", 200000004008175468544 mi");
  EXPECT_EQ(row[2], "~100000002004087734272 mi, ~100 days");
  EXPECT_EQ(row[3], "300000006012263202816");
  const CliRun ics = runCli({"forecast", "--log", "1", "--today", iso(110), "--ics", "-"});
  ASSERT_EQ(ics.status, 0) << ics.err;
  const std::string unfolded = std::regex_replace(ics.out, std::regex("\r\n "), "");
  EXPECT_EQ(unfolded.find("-922337"), std::string::npos) << unfolded;
  EXPECT_NE(unfolded.find("due at 300000006012263202816 miles"), std::string::npos) << unfolded;
}

TEST_F(ForecastFolder, RefusalsAndUsage) {
  writeLog(folder, regularLog(30, {{"Oil change", {0, 300}}}));
  const Files before = filesIn(folder.path());
  const std::string see = " (see 'tanvel forecast --help')\n";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"--log", "5"}, 1, "tanvel: no log 5 in " + folder.path() + "\n"},
      {{"--log", "1", "--today", "2025-02-30"}, 2, "tanvel: --today 2025-02-30: not a day as YYYY-MM-DD" + see},
      {{"--log", "1", "--today", "02-03-2025"}, 2, "tanvel: --today 02-03-2025: not a day as YYYY-MM-DD" + see},
      {{"--log", "1", "--within", "-1"}, 2, "tanvel: --within: Value -1 not in range 0 to 3650" + see},
      {{"--log", "1", "--within", "soon"}, 2, ""},
      {{"--log", "1", "--mileage", "lots"}, 2, "tanvel: --mileage lots: not a number" + see},
      {{"--log", "1", "--mileage", "-5"}, 2, "tanvel: --mileage -5: a mileage is 0 or more" + see},
      {{"--log", "1", "--ics", "-", "--json"}, 2, "tanvel: --ics - and --json would both go to standard output" + see},
      {{"--log", "1", "--ics", ""}, 2, "tanvel: --ics needs a file, or - for standard output" + see},
      {{"--log", "1", "--ics", "/nonexistent/van.ics"}, 1,
       "tanvel: cannot write /nonexistent/van.ics: No such file or directory\n"},
      {{"--log", "1", "--ics", "TNVL1.DAT"}, 1,
       "tanvel: " + folder.path() + "/TNVL1.DAT is one of the data folder's own files; choose another name\n"},
      {{"--log", "1", "--ics", "intervals.txt"}, 1,
       "tanvel: " + folder.path() + "/intervals.txt is one of the data folder's own files; choose another name\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = {"forecast"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, c.status);
    if (c.err.empty()) {
      EXPECT_EQ(run.err.rfind("tanvel: --within", 0), 0u) << run.err;
    } else {
      EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(filesIn(folder.path()), before);
}

// A line of intervals.txt that does not read stops every command that reads it, with
// the line and what is wrong, and changes nothing.
TEST_F(ForecastFolder, AnIntervalsFileThatDoesNotReadIsSaidByItsLine) {
  writeLog(folder, regularLog(30, {{"Oil change", {0, 300}}}));
  folder.write("intervals.txt", "# mine\nOil change: 5000 miles\nWipers: often\n");
  const Files before = filesIn(folder.path());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"forecast", "--log", "1"}, {"report", "--log", "1"}, {"interval", "list"},
        {"interval", "set", "Oil change", "--months", "6"}}) {
    SCOPED_TRACE(args.front() + " " + args[1]);
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("intervals.txt:3: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(filesIn(folder.path()), before);
}

TEST(IntervalCommands, SetWritesOneServiceAndKeepsEveryOtherLine) {
  TempFolder folder;
  const CliRun none = runCli({"interval", "list"});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "No intervals.txt in " + folder.path() + "; tanvel interval set adds one\n");

  CliRun run = runCli({"interval", "set", "Oil change", "--miles", "5000", "--months", "6"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "intervals.txt:1: Oil change: 5000 miles, 6 months\n");
  EXPECT_EQ(folder.read("intervals.txt"), "Oil change: 5000 miles, 6 months\n");

  folder.write("intervals.txt", "# the van\r\nOil change: 5000 miles, 6 months   # as the manual says\r\n");
  run = runCli({"interval", "set", "OIL CHANGE", "--years", "1"});
  EXPECT_EQ(run.out, "intervals.txt:2: Oil change: 5000 miles, 1 year\n");
  run = runCli({"interval", "set", "A/C: recharge", "--weeks", "104"});
  EXPECT_EQ(run.out, "intervals.txt:3: \"A/C: recharge\": 104 weeks\n");
  run = runCli({"interval", "set", "Timing belt", "--miles", "60000"});
  EXPECT_EQ(folder.read("intervals.txt"),
            "# the van\r\nOil change: 5000 miles, 1 year  # as the manual says\r\n\"A/C: recharge\": 104 weeks\r\n"
            "Timing belt: 60000 miles\r\n");
  run = runCli({"interval", "set", "wipers", "--days", "90"});
  EXPECT_EQ(run.status, 0);

  const CliRun list = runCli({"interval", "list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out,
            "SERVICE         BY MILEAGE    BY TIME\n"
            "Oil change      5000 miles     1 year\n"
            "A/C: recharge            -  104 weeks\n"
            "Timing belt    60000 miles          -\n"
            "wipers                   -    90 days\n");
}

TEST(IntervalCommands, ALogsOwnIntervalsWinOverTheFolders) {
  TempFolder folder;
  folder.write("tanstrg.dat", presetsFile({"Oil change"}));
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "03-07-1985"), slotBytes(2, "Honda", "01-01-25")}));
  const std::vector<std::string> records = regularLog(30, {{"Oil change", {0, 300}}});
  std::string bytes;
  for (const std::string& r : records) bytes += r;
  folder.write("TNVL1.DAT", bytes);
  folder.write("TNVL2.DAT", bytes);
  ASSERT_EQ(runCli({"interval", "set", "Oil change", "--miles", "5000"}).status, 0);
  const CliRun set = runCli({"interval", "set", "oil change", "--miles", "7500", "--log", "2"});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.out, "intervals.txt:4: oil change: 7500 miles\n");
  EXPECT_EQ(folder.read("intervals.txt"), "Oil change: 5000 miles\n\n[log 2]\noil change: 7500 miles\n");

  EXPECT_EQ(runCli({"interval", "list"}).out,
            "SERVICE     BY MILEAGE  BY TIME  FOR\n"
            "Oil change  5000 miles        -  every log\n"
            "oil change  7500 miles        -  log 2\n");
  EXPECT_EQ(runCli({"interval", "list", "--log", "1"}).out,
            "SERVICE     BY MILEAGE  BY TIME  FOR\n"
            "Oil change  5000 miles        -  every log\n");
  EXPECT_EQ(runCli({"interval", "list", "--log", "2"}).out,
            "SERVICE     BY MILEAGE  BY TIME  FOR\n"
            "oil change  7500 miles        -  log 2\n");
  // Last done at 19000: due at 24000 for the van, 26500 for the Honda.
  EXPECT_EQ(rowOf(runCli({"forecast", "--log", "1", "--today", iso(370)}).out, "Oil change")[3], "24000");
  EXPECT_EQ(rowOf(runCli({"forecast", "--log", "2", "--today", iso(370)}).out, "Oil change")[3], "26500");

  const CliRun noLog = runCli({"interval", "set", "Oil change", "--miles", "1000", "--log", "3"});
  EXPECT_EQ(noLog.status, 1);
  EXPECT_NE(noLog.err.find("3"), std::string::npos) << noLog.err;
  EXPECT_EQ(folder.read("intervals.txt"), "Oil change: 5000 miles\n\n[log 2]\noil change: 7500 miles\n");
}

TEST(IntervalCommands, RefusesWhatCannotBeWritten) {
  TempFolder folder;
  folder.write("intervals.txt", "Oil change: 5000 miles\n");
  const std::string see = " (see 'tanvel interval set --help')\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"Oil change"}, "tanvel: give --miles M (or --km, --hours), a time (--months N, ...), or both" + see},
      {{"Oil change", "--months", "6", "--weeks", "2"}, "tanvel: give one of --days, --weeks, --months and --years" + see},
      {{"Oil change", "--miles", "0"}, "tanvel: an interval by mileage is 1 to 9999999 miles" + see},
      {{"Oil change", "--months", "1201"}, "tanvel: an interval in months is 1 to 1200" + see},
      {{"  ", "--months", "6"}, "tanvel: a service needs a name" + see},
      {{"Oil change", "--miles", "lots"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = {"interval", "set"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, 2);
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(run.out, "");
  }
  // Another TANVEL on the folder.
  auto held = FolderLock::tryAcquire();
  ASSERT_TRUE(std::holds_alternative<FolderLock>(held));
  const CliRun locked = runCli({"interval", "set", "Oil change", "--months", "6"});
  EXPECT_EQ(locked.status, 1);
  EXPECT_NE(locked.err.find("; end it and set the interval again\n"), std::string::npos) << locked.err;
  EXPECT_EQ(folder.read("intervals.txt"), "Oil change: 5000 miles\n");
}

}  // namespace
}  // namespace tanvel::test
