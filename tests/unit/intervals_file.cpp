// intervals.txt: what its lines read as, what is refused and how it is said, the edits
// that keep the rest of the file, and the file in a data folder.
#include "data/IntervalsFile.h"

#include <gtest/gtest.h>

#include "support/DataFiles.h"

namespace tanvel {
namespace {

using Unit = TimeInterval::Unit;

std::string describe(const IntervalsLine& line) {
  std::string text = std::to_string(line.line) + " [" + line.service + "]";
  if (line.intervals.miles) text += " " + std::to_string(*line.intervals.miles) + " mi";
  if (line.intervals.time) text += " " + intervalText(*line.intervals.time);
  if (!line.comment.empty()) text += " " + line.comment;
  return text;
}

std::vector<std::string> described(std::string_view text) {
  const IntervalsReading reading = parseIntervals(text);
  EXPECT_EQ(reading.error, "");
  std::vector<std::string> lines;
  for (const IntervalsLine& line : reading.services) lines.push_back(describe(line));
  return lines;
}

TEST(IntervalsFile, LinesThatRead) {
  struct Case {
    std::string text;
    std::vector<std::string> services;
  } cases[] = {
      {"Oil change: 5000 miles, 6 months\n", {"1 [Oil change] 5000 mi 6 months"}},
      {"Oil change: 6 months, 5000 miles", {"1 [Oil change] 5000 mi 6 months"}},
      {"  Wipers :1 YEAR  \r\nBrakes: 1 mile\r\n", {"1 [Wipers] 1 year", "2 [Brakes] 1 mi"}},
      {"# mine\n\n   \nTimes: 3 day\nMore: 2 Weeks\nSets: 1 months\n",
       {"4 [Times] 3 days", "5 [More] 2 weeks", "6 [Sets] 1 month"}},
      {"Timing belt:\nCheck: 100 miles  # every trip, or so\n", {"1 [Timing belt]", "2 [Check] 100 mi # every trip, or so"}},
      {"Tire #2: 5000 miles", {"1 [Tire #2] 5000 mi"}},
      {"\"A/C: recharge\": 2 years\n\"#1 \"\"special\"\"\" : 9 miles",
       {"1 [A/C: recharge] 2 years", "2 [#1 \"special\"] 9 mi"}},
      {"\xEF\xBB\xBFStra\xC3\x9F" "e: 10 days", {"1 [Stra\xC3\x9F" "e] 10 days"}},
      {"Limits: 9999999 miles, 100 years", {"1 [Limits] 9999999 mi 100 years"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(described(c.text), c.services);
  }
  EXPECT_EQ(parseIntervals("Stra\xC3\x9F" "e: 1 day").services.at(0).stored, "Stra\xE1" "e")
      << "the code page 437 form records hold";
}

TEST(IntervalsFile, LinesThatAreRefused) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"Oil change 5000 miles", "intervals.txt:1: no colon: a line is SERVICE: 5000 miles, 6 months"},
      {"# ok\nOil: 5000", "intervals.txt:2: \"5000\": the number needs a unit (miles, km, hours, days, weeks, months or years)"},
      {"Oil: 5000 leagues", "intervals.txt:1: \"5000 leagues\": the unit is miles, km, hours, days, weeks, months or years"},
      {"Oil: five miles", "intervals.txt:1: \"five miles\": an interval begins with a whole number"},
      {"Oil: 5,000 miles", "intervals.txt:1: \"5\": the number needs a unit (miles, km, hours, days, weeks, months or years)"},
      {"Oil: 5000 miles,", "intervals.txt:1: an empty part: parts are separated by single commas"},
      {"Oil: 5000 miles 6 months", "intervals.txt:1: \"5000 miles 6 months\": the unit is miles, km, hours, days, weeks, months or years"},
      {"Oil: 5000 miles, 6000 miles", "intervals.txt:1: two intervals by mileage"},
      {"Oil: 1 year, 2 months", "intervals.txt:1: two intervals by time"},
      {"Oil: 0 miles", "intervals.txt:1: \"0 miles\": an interval by mileage is 1 to 9999999 miles"},
      {"Oil: 10000000 miles", "intervals.txt:1: \"10000000 miles\": an interval by mileage is 1 to 9999999 miles"},
      {"Oil: 99999999999999999999 days", "intervals.txt:1: \"99999999999999999999 days\": an interval in days is 1 to 36500"},
      {"Oil: 101 years", "intervals.txt:1: \"101 years\": an interval in years is 1 to 100"},
      {": 5 miles", "intervals.txt:1: no service before the colon"},
      {"\"Oil: 5 miles", "intervals.txt:1: the quote before the service is never closed"},
      {"\"Oil\" 5 miles", "intervals.txt:1: a colon goes after the quoted service"},
      {"Oil: 1 day\nOIL : 2 days", "intervals.txt:2: \"OIL\" is on line 1 already"},
      {"Euro \xE2\x82\xAC: 1 day", "intervals.txt:1: \"\xE2\x82\xAC\" (U+20AC) is a character no log can hold"},
      {"Bad \xC3: 1 day", "intervals.txt:1: the service is not valid UTF-8"},
      {"Tab\there: 1 day", "intervals.txt:1: a service cannot hold a control character"},
      {std::string(48, 'x') + ": 1 day", "intervals.txt:1: the service is longer than the 47 characters a record holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const IntervalsReading reading = parseIntervals(c.text);
    EXPECT_EQ(reading.error, c.error);
    EXPECT_TRUE(reading.services.empty());
  }
}

TEST(IntervalsFile, WrittenLinesReadBack) {
  const struct {
    std::string service;
    ServiceIntervals intervals;
    std::string line;
  } cases[] = {
      {"Oil change", {5000, TimeInterval{6, Unit::months}}, "Oil change: 5000 miles, 6 months"},
      {"Wipers", {{}, TimeInterval{1, Unit::years}}, "Wipers: 1 year"},
      {"Brakes", {1, {}}, "Brakes: 1 mile"},
      {"Timing belt", {}, "Timing belt:"},
      {"A/C: recharge", {{}, TimeInterval{2, Unit::weeks}}, "\"A/C: recharge\": 2 weeks"},
      {"#1 \"special\"", {7, {}}, "\"#1 \"\"special\"\"\": 7 miles"},
      {"\"quoted\" ok", {{}, TimeInterval{1, Unit::days}}, "\"\"\"quoted\"\" ok\": 1 day"},
      // Unquoted it would read as a section's heading.
      {"[log 2] oil", {5000, {}}, "\"[log 2] oil\": 5000 miles"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.service);
    EXPECT_EQ(intervalsLine(c.service, c.intervals), c.line);
    const IntervalsReading reading = parseIntervals(c.line);
    ASSERT_EQ(reading.services.size(), 1u) << reading.error;
    EXPECT_EQ(reading.services[0].service, c.service);
    EXPECT_EQ(reading.services[0].intervals, c.intervals);
  }
}

TEST(IntervalsFile, SettingAServiceKeepsTheRestOfTheFile) {
  const std::string file =
      "# my car\n"
      "Oil change: 5000 miles, 6 months   # synthetic\n"
      "\n"
      "Wipers: 1 year\n";
  struct Case {
    std::string name;
    std::string text;
    std::string service;
    ServiceIntervals given;
    std::string result;
  } cases[] = {
      {"a part given replaces its own, the other stays, and so does the comment", file, "OIL CHANGE", {7500, {}},
       "# my car\nOil change: 7500 miles, 6 months  # synthetic\n\nWipers: 1 year\n"},
      {"both parts", file, "Wipers", {3000, TimeInterval{2, Unit::years}},
       "# my car\nOil change: 5000 miles, 6 months   # synthetic\n\nWipers: 3000 miles, 2 years\n"},
      {"a new service goes at the end", file, "  Brake fluid ", {{}, TimeInterval{2, Unit::years}},
       file + "Brake fluid: 2 years\n"},
      {"after a last line without its line end", "Wipers: 1 year", "Brakes", {20000, {}},
       "Wipers: 1 year\nBrakes: 20000 miles\n"},
      {"in CR LF where the file has it", "Wipers: 1 year\r\n", "Brakes", {20000, {}},
       "Wipers: 1 year\r\nBrakes: 20000 miles\r\n"},
      {"an empty file", "", "A/C: recharge", {{}, TimeInterval{2, Unit::years}}, "\"A/C: recharge\": 2 years\n"},
      {"the byte order mark stays", "\xEF\xBB\xBFWipers: 1 year\r\n", "wipers", {{}, TimeInterval{6, Unit::months}},
       "\xEF\xBB\xBFWipers: 6 months\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IntervalsEdit edit = setIntervals(c.text, c.service, c.given);
    EXPECT_EQ(edit.error, "");
    EXPECT_EQ(edit.text, c.result);
  }

  const struct {
    std::string text, service;
    ServiceIntervals given;
    std::string error;
  } refused[] = {
      {"Wipers 1 year\n", "Wipers", {1, {}}, "intervals.txt:1: no colon: a line is SERVICE: 5000 miles, 6 months"},
      {"", "  ", {1, {}}, "a service needs a name"},
      {"", "Two\nlines", {1, {}}, "a service cannot hold a line end"},
      {"", "Euro \xE2\x82\xAC", {1, {}}, "\"\xE2\x82\xAC\" (U+20AC) is a character no log can hold"},
      {"", "Oil", {0, {}}, "an interval by mileage is 1 to 9999999 miles"},
      {"", "Oil", {{}, TimeInterval{1201, Unit::months}}, "an interval in months is 1 to 1200"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.service);
    const IntervalsEdit edit = setIntervals(c.text, c.service, c.given);
    EXPECT_EQ(edit.error, c.error);
    EXPECT_EQ(edit.text, "");
  }
}

TEST(IntervalsFile, SectionsForOneLog) {
  const std::string file =
      "Oil change: 5000 miles, 6 months\n"
      "Wipers: 1 year\n"
      "\n"
      "[log 2]   # the Honda\n"
      "oil change: 7500 miles\n"
      "\n"
      "[ LOG 3 ]\n"
      "Timing belt: 60000 miles\n";
  const IntervalsReading reading = parseIntervals(file);
  ASSERT_EQ(reading.error, "");
  ASSERT_EQ(reading.sections.size(), 2u);
  EXPECT_EQ(reading.sections[1].log, 3);
  EXPECT_EQ(reading.sections[1].line, 7);
  const auto forLog = [&reading](int log) {
    std::vector<std::string> lines;
    for (const IntervalsLine& line : intervalsForLog(reading.services, log)) {
      lines.push_back(std::to_string(line.log) + " " + describe(line));
    }
    return lines;
  };
  EXPECT_EQ(forLog(1), (std::vector<std::string>{"0 1 [Oil change] 5000 mi 6 months", "0 2 [Wipers] 1 year"}));
  EXPECT_EQ(forLog(2), (std::vector<std::string>{"0 2 [Wipers] 1 year", "2 5 [oil change] 7500 mi"}))
      << "the log's own line wins, whole";
  EXPECT_EQ(forLog(3), (std::vector<std::string>{"0 1 [Oil change] 5000 mi 6 months", "0 2 [Wipers] 1 year",
                                                 "3 8 [Timing belt] 60000 mi"}));

  struct Case {
    std::string name;
    std::string service;
    int log;
    std::string result;
  } cases[] = {
      {"a log's line rewritten in its section", "OIL CHANGE", 2,
       "Oil change: 5000 miles, 6 months\nWipers: 1 year\n\n[log 2]   # the Honda\noil change: 7500 miles, 2 years\n\n"
       "[ LOG 3 ]\nTiming belt: 60000 miles\n"},
      {"a new line of a log after its section's last, before the blank line", "Wipers", 2,
       "Oil change: 5000 miles, 6 months\nWipers: 1 year\n\n[log 2]   # the Honda\noil change: 7500 miles\n"
       "Wipers: 2 years\n\n[ LOG 3 ]\nTiming belt: 60000 miles\n"},
      {"a new line of the folder before the first section", "Brakes", 0,
       "Oil change: 5000 miles, 6 months\nWipers: 1 year\nBrakes: 2 years\n\n[log 2]   # the Honda\n"
       "oil change: 7500 miles\n\n[ LOG 3 ]\nTiming belt: 60000 miles\n"},
      {"the folder's own line, not the log's", "Oil change", 0,
       "Oil change: 5000 miles, 2 years\nWipers: 1 year\n\n[log 2]   # the Honda\noil change: 7500 miles\n\n"
       "[ LOG 3 ]\nTiming belt: 60000 miles\n"},
      {"a log without a section gets one at the end", "Wipers", 12,
       file + "\n[log 12]\nWipers: 2 years\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IntervalsEdit edit = setIntervals(file, c.service, {{}, TimeInterval{2, Unit::years}}, c.log);
    EXPECT_EQ(edit.error, "");
    EXPECT_EQ(edit.text, c.result);
    EXPECT_EQ(parseIntervals(edit.text).error, "");
  }
  EXPECT_EQ(setIntervals("", "Wipers", {{}, TimeInterval{1, Unit::years}}, 2).text, "[log 2]\nWipers: 1 year\n");

  const struct {
    std::string text, error;
  } refused[] = {
      {"[log 2]\nWipers: 1 year\n[log 2]\n", "intervals.txt:3: [log 2] is on line 1 already"},
      {"[log 2]\nWipers: 1 year\nwipers: 2 years\n", "intervals.txt:3: \"wipers\" is on line 2 already"},
      {"[car 2]\n", "intervals.txt:1: \"[car 2]\": a section is [log N], N the log's number"},
      {"[log two]\n", "intervals.txt:1: \"[log two]\": a section is [log N], N the log's number"},
      {"[log 2\n", "intervals.txt:1: \"[log 2\": a section is [log N], N the log's number"},
      {"[log 0]\n", "intervals.txt:1: \"[log 0]\": a log's number is 1 to 9999"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseIntervals(c.text).error, c.error);
  }
  EXPECT_EQ(described("Wipers: 1 year\n[log 2]\nWipers: 2 years\n").size(), 2u) << "one service in two sections";
}

TEST(IntervalsFile, InTheDataFolder) {
  test::TempFolder folder;
  EXPECT_EQ(readIntervals().error, "");
  EXPECT_TRUE(readIntervals().services.empty()) << "no file, no intervals";
  EXPECT_TRUE(folder.names().empty()) << "reading creates nothing";

  folder.write("INTERVALS.TXT", "Oil change: 5000 miles\n");
  ASSERT_EQ(readIntervals().services.size(), 1u) << "found without regard to case";
  writeIntervals(setIntervals(readIntervalsText().text, "Wipers", {{}, TimeInterval{1, Unit::years}}).text);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"INTERVALS.TXT"}) << "replaced under its own name";
  EXPECT_EQ(folder.read("INTERVALS.TXT"), "Oil change: 5000 miles\nWipers: 1 year\n");

  folder.write("INTERVALS.TXT", "Oil: 1 day\noil: 2 days\n");
  EXPECT_EQ(readIntervals().error, "intervals.txt:2: \"oil\" is on line 1 already");

  folder.write("INTERVALS.TXT", std::string(longestIntervalsFile + 1, '#'));
  EXPECT_EQ(readIntervals().error, "intervals.txt: larger than 1 MiB, which no file of intervals is");
  folder.write("INTERVALS.TXT", std::string(longestIntervalsFile, '#'));
  EXPECT_EQ(readIntervals().error, "");
}

TEST(IntervalsFile, AnIntervalByMileageInTheLogsUnitOrConverted) {
  const IntervalsReading reading = parseIntervals(
      "Oil change: 15000 KM, 1 year\nBelt: 60000 miles\nBlades: 1 hour\nFilter: 9999999 kilometres\n");
  ASSERT_EQ(reading.error, "");
  const auto& oil = reading.services[0].intervals;
  EXPECT_EQ(oil.distanceUnit, DistanceUnit::km);
  EXPECT_EQ(intervalsLine("Oil change", oil), "Oil change: 15000 km, 1 year");
  EXPECT_EQ(intervalsLine("Blades", reading.services[2].intervals), "Blades: 1 hour");

  const struct {
    ServiceIntervals intervals;
    DistanceUnit log;
    std::optional<int> count;
    bool converted;
  } cases[] = {
      {{15000, {}, DistanceUnit::km}, DistanceUnit::km, 15000, false},
      {{5000, {}, DistanceUnit::miles}, DistanceUnit::km, 8047, true},   // 8046.72
      {{15000, {}, DistanceUnit::km}, DistanceUnit::miles, 9321, true},  // 9320.57
      {{1, {}, DistanceUnit::km}, DistanceUnit::miles, 1, true},         // never below one
      {{250, {}, DistanceUnit::hours}, DistanceUnit::hours, 250, false},
      {{250, {}, DistanceUnit::hours}, DistanceUnit::km, std::nullopt, false},
      {{5000, {}, DistanceUnit::miles}, DistanceUnit::hours, std::nullopt, false},
  };
  for (const auto& c : cases) {
    const DistanceInterval in = intervalIn(c.intervals, c.log);
    EXPECT_EQ(in.count, c.count) << *c.intervals.miles;
    EXPECT_EQ(in.converted, c.converted) << *c.intervals.miles;
  }

  EXPECT_EQ(unitRefusal(reading.services, DistanceUnit::km, 2),
            "intervals.txt:3: \"Blades\": an interval in hours is for a log kept in hours, and log 2 is kept in km");
  EXPECT_EQ(unitRefusal(reading.services, DistanceUnit::hours, 4),
            "intervals.txt:1: \"Oil change\": log 4 is kept in hours, so its interval by mileage is in hours");
  EXPECT_EQ(unitRefusal({reading.services[0], reading.services[1]}, DistanceUnit::miles, 1), "");

  // A unit given replaces the line's own along with its count.
  EXPECT_EQ(setIntervals("Belt: 60000 miles, 5 years\n", "Belt", {100000, {}, DistanceUnit::km}).text,
            "Belt: 100000 km, 5 years\n");
}

TEST(IntervalsFile, TimeIntervalsCountCalendarMonths) {
  const Date jan31{2024, 1, 31};
  EXPECT_EQ(addInterval(jan31, {1, Unit::months}), (Date{2024, 2, 29}));
  EXPECT_EQ(addInterval(jan31, {1, Unit::years}), (Date{2025, 1, 31}));
  EXPECT_EQ(addInterval({2024, 2, 29}, {1, Unit::years}), (Date{2025, 2, 28}));
  EXPECT_EQ(addInterval(jan31, {2, Unit::weeks}), (Date{2024, 2, 14}));
  EXPECT_EQ(addInterval(jan31, {30, Unit::days}), (Date{2024, 3, 1}));
}

}  // namespace
}  // namespace tanvel
