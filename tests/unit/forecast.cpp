// The forecast over logs built in memory: regular logs whose answers can be worked out by
// hand, then seeded random logs against a second, plain reading of the rules.
#include "models/Forecast.h"
#include "data/IntervalsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>

namespace tanvel {
namespace {

const Date start{2023, 1, 1};  // day 0 of the regular logs

NumberedRecord record(int number, float mileage, std::string_view date, std::string_view service) {
  NumberedRecord r{number, {}};
  r.record.setMileage(mileage);
  r.record.setDate(date);
  r.record.setService(service);
  r.record.setCost(0);
  return r;
}

std::string storedDay(int day) { return storedDateText(addDays(start, day)); }
Date dateAt(int n) { return addDays(start, n); }

// A car driven `rate` miles a day from 10000 at day 0, filled up every ten days to day
// `last`, and the services done on the days given.
struct RegularLog {
  int rate = 30;
  int last = 360;
  std::vector<std::pair<std::string, std::vector<int>>> services;

  std::vector<NumberedRecord> records() const {
    std::vector<std::pair<int, std::string>> done;
    for (int d = 0; d <= last; d += 10) done.push_back({d, "Fuel"});
    for (const auto& [service, days] : services) {
      for (int d : days) done.push_back({d, service});
    }
    std::stable_sort(done.begin(), done.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<NumberedRecord> out;
    for (const auto& [d, service] : done) {
      out.push_back(record(static_cast<int>(out.size()) + 1, static_cast<float>(10000 + rate * d), storedDay(d), service));
    }
    return out;
  }
};

std::vector<IntervalsLine> intervals(std::string_view text) {
  IntervalsReading reading = parseIntervals(text);
  EXPECT_EQ(reading.error, "");
  return reading.services;
}

PresetTable presets(std::initializer_list<std::string> texts) {
  PresetTable table;
  int k = 1;
  for (const std::string& text : texts) table.entry(k++) = text;
  return table;
}

const ServiceForecast& service(const Forecast& forecast, std::string_view name) {
  for (const ServiceForecast& f : forecast.services) {
    if (f.service == name) return f;
  }
  static const ServiceForecast none;
  ADD_FAILURE() << "no service " << name;
  return none;
}

std::string shown(const std::optional<Date>& d) { return d ? isoText(*d) : "none"; }

// Every field a case pins; the unset ones are what a service without that measure has.
struct Expected {
  std::string service;
  int performances;
  std::optional<double> mileageInterval;
  IntervalSource mileageSource;
  std::optional<TimeInterval> timeInterval;
  IntervalSource timeSource;
  std::optional<double> dueMileage;
  std::optional<Date> dayByMileage, dayByTime, forecastDay;
  SetBy setBy;
  DueStatus status;
  std::string reason;
};

void expectService(const Forecast& forecast, const Expected& e) {
  SCOPED_TRACE(e.service);
  const ServiceForecast& f = service(forecast, e.service);
  EXPECT_EQ(f.performances, e.performances);
  EXPECT_EQ(f.mileageInterval.has_value(), e.mileageInterval.has_value());
  if (f.mileageInterval && e.mileageInterval) {
    EXPECT_DOUBLE_EQ(*f.mileageInterval, *e.mileageInterval);
  }
  EXPECT_EQ(f.mileageSource, e.mileageSource);
  EXPECT_EQ(f.timeInterval, e.timeInterval);
  EXPECT_EQ(f.timeSource, e.timeSource);
  EXPECT_EQ(f.dueMileage.has_value(), e.dueMileage.has_value());
  if (f.dueMileage && e.dueMileage) {
    EXPECT_DOUBLE_EQ(*f.dueMileage, *e.dueMileage);
  }
  EXPECT_EQ(shown(f.dayByMileage), shown(e.dayByMileage));
  EXPECT_EQ(shown(f.dayByTime), shown(e.dayByTime));
  EXPECT_EQ(shown(f.forecastDay), shown(e.forecastDay));
  EXPECT_EQ(setByName(f.setBy), std::string(setByName(e.setBy)));
  EXPECT_EQ(dueStatusName(f.status), std::string(dueStatusName(e.status)));
  EXPECT_EQ(f.reason, e.reason);
}

constexpr auto fromFile = IntervalSource::file;
constexpr auto learned = IntervalSource::learned;
constexpr auto noSource = IntervalSource::none;
TimeInterval days(int n) { return {n, TimeInterval::Unit::days}; }

TEST(Forecast, RegularLogs) {
  // Oil change done on days 0 and 300; the file asks for 5000 miles or 180 days. At 30
  // miles a day the log ends at day 360 and 20800 miles; today, day 370, is 21100.
  const std::string oil = "Oil change: 5000 miles, 180 days";
  struct Case {
    std::string name;
    RegularLog log;
    std::string intervalsText;
    int today;
    std::optional<double> mileage;
    int within;
    std::vector<Expected> expected;
  } cases[] = {
      {"at 30 miles a day, mileage sets the day: 2900 miles to go is 96.7 days",
       {30, 360, {{"Oil change", {0, 300}}}}, oil, 370, {}, 30,
       {{"Oil change", 2, 5000, fromFile, days(180), fromFile, 24000, dateAt(466), dateAt(480), dateAt(466), SetBy::mileage,
         DueStatus::ok, ""}}},
      {"at 20 miles a day, time sets it: 3600 miles to go is 180 days, day 480 comes first",
       {20, 360, {{"Oil change", {0, 300}}}}, oil, 370, {}, 30,
       {{"Oil change", 2, 5000, fromFile, days(180), fromFile, 21000, dateAt(550), dateAt(480), dateAt(480), SetBy::time,
         DueStatus::ok, ""}}},
      {"learned: every 180 days is every 5400 miles, so both fall on day 540",
       {30, 360, {{"Tire rotation", {0, 180, 360}}}}, "", 370, {}, 30,
       {{"Tire rotation", 3, 5400, learned, days(180), learned, 26200, dateAt(540), dateAt(540), dateAt(540),
         SetBy::both, DueStatus::ok, ""}}},
      {"on the day itself it is due: 23980 miles, 20 short",
       {30, 360, {{"Oil change", {0, 300}}}}, oil, 466, {}, 30,
       {{"Oil change", 2, 5000, fromFile, days(180), fromFile, 24000, dateAt(466), dateAt(480), dateAt(466), SetBy::mileage,
         DueStatus::due, ""}}},
      {"the day after, the mileage has passed it",
       {30, 360, {{"Oil change", {0, 300}}}}, oil, 467, {}, 30,
       {{"Oil change", 2, 5000, fromFile, days(180), fromFile, 24000, dateAt(466), dateAt(480), dateAt(466), SetBy::mileage,
         DueStatus::overdue, ""}}},
      {"26 days before it is soon", {30, 360, {{"Oil change", {0, 300}}}}, oil, 440, {}, 30,
       {{"Oil change", 2, 5000, fromFile, days(180), fromFile, 24000, dateAt(466), dateAt(480), dateAt(466), SetBy::mileage,
         DueStatus::soon, ""}}},
      {"--within 10 makes the same day ok", {30, 360, {{"Oil change", {0, 300}}}}, oil, 440, {}, 10,
       {{"Oil change", 2, 5000, fromFile, days(180), fromFile, 24000, dateAt(466), dateAt(480), dateAt(466), SetBy::mileage,
         DueStatus::ok, ""}}},
      {"a given mileage 500 short (a tenth of the interval) is soon, and moves the day",
       {30, 360, {{"Oil change", {0, 300}}}}, oil, 370, 23500, 10,
       {{"Oil change", 2, 5000, fromFile, days(180), fromFile, 24000, dateAt(386), dateAt(480), dateAt(386), SetBy::mileage,
         DueStatus::soon, ""}}},
      {"a given mileage past the due one is overdue whatever the day",
       {30, 360, {{"Oil change", {0, 300}}}}, oil, 370, 24001, 30,
       {{"Oil change", 2, 5000, fromFile, days(180), fromFile, 24000, dateAt(369), dateAt(480), dateAt(369), SetBy::mileage,
         DueStatus::overdue, ""}}},
      {"one performance only, nothing in the file", {30, 360, {{"Wipers", {200}}}}, "", 370, {}, 30,
       {{"Wipers", 1, {}, noSource, {}, noSource, {}, {}, {}, {}, SetBy::none, DueStatus::none,
         "done once only, and intervals.txt gives it no interval"}}},
      {"one performance with the file's interval by time", {30, 360, {{"Wipers", {200}}}}, "Wipers: 1 year", 370, {}, 30,
       {{"Wipers", 1, {}, noSource, TimeInterval{1, TimeInterval::Unit::years}, fromFile, {}, {}, addMonths(dateAt(200), 12),
         addMonths(dateAt(200), 12), SetBy::time, DueStatus::ok, ""}}},
      {"a service of the file never done", {30, 360, {}}, "Timing belt: 60000 miles", 370, {}, 30,
       {{"Timing belt", 0, 60000, fromFile, {}, noSource, {}, {}, {}, {}, SetBy::none, DueStatus::none,
         "never done in this log"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForecastOptions options;
    options.today = dateAt(c.today);
    options.mileage = c.mileage;
    options.within = c.within;
    const Forecast forecast = forecastLog(c.log.records(), presets({"Fuel", "Oil change", "Tire rotation", "Wipers"}),
                                          intervals(c.intervalsText), options);
    ASSERT_TRUE(forecast.rate.milesPerDay);
    EXPECT_DOUBLE_EQ(*forecast.rate.milesPerDay, c.log.rate);
    EXPECT_EQ(forecast.rate.spanDays(), c.log.last);
    for (const Expected& e : c.expected) expectService(forecast, e);
  }
}

TEST(Forecast, TheDrivingRateAndTodaysMileage) {
  const PresetTable none;
  auto rateOf = [&](const std::vector<NumberedRecord>& records, Date today) {
    ForecastOptions options;
    options.today = today;
    return forecastLog(records, none, {}, options);
  };
  // 29 days apart is too short, 30 is enough.
  Forecast f = rateOf({record(1, 1000, "01-01-24", "A"), record(2, 1290, "01-30-24", "B")}, {2024, 3, 1});
  EXPECT_FALSE(f.rate.milesPerDay);
  EXPECT_EQ(f.rate.reason, "the dated records span 29 days, fewer than 30");
  EXPECT_EQ(f.todayMileage, 1290) << "the highest mileage when there is no rate";
  f = rateOf({record(1, 1000, "01-01-24", "A"), record(2, 1300, "01-31-24", "B")}, {2024, 3, 1});
  ASSERT_TRUE(f.rate.milesPerDay);
  EXPECT_DOUBLE_EQ(*f.rate.milesPerDay, 10);
  EXPECT_DOUBLE_EQ(*f.todayMileage, 1300 + 10 * 30);

  // The mileage stood still from the earliest dated record to the latest.
  f = rateOf({record(1, 5000, "01-01-24", "A"), record(2, 5000, "06-01-24", "B")}, {2024, 7, 1});
  EXPECT_EQ(f.rate.reason, "the mileage did not grow from the earliest dated record to the latest");

  // Records out of order, two on the last day, one undated with the highest mileage,
  // one of mileage 0 (which does not count), one whose date does not read.
  f = rateOf({record(1, 4000, "03-01-24", "A"), record(2, 1000, "01-01-24", "B"), record(3, 0, "12-31-23", "C"),
              record(4, 4100, "03-01-24", "D"), record(5, 9000, "", "E"), record(6, 7000, "13-01-24", "F")},
             {2024, 3, 11});
  ASSERT_TRUE(f.rate.milesPerDay);
  EXPECT_EQ(shown(f.rate.firstDay), "2024-01-01");
  EXPECT_EQ(f.rate.lastMileage, 4100) << "the latest day's highest mileage";
  EXPECT_DOUBLE_EQ(*f.rate.milesPerDay, 3100.0 / 60);
  EXPECT_DOUBLE_EQ(*f.todayMileage, 4100 + 3100.0 / 60 * 10);

  // A --today before the last record forecasts from the records up to it.
  f = rateOf({record(1, 1000, "01-01-24", "A"), record(2, 4000, "03-01-24", "B")}, {2024, 2, 1});
  EXPECT_DOUBLE_EQ(*f.todayMileage, 1000);
  EXPECT_EQ(f.recordsAfterToday, 1);

  // Two-digit years are read against the current year, not against --today.
  ForecastOptions options;
  options.today = {2019, 1, 1};
  options.currentYear = 2025;
  f = forecastLog({record(1, 1000, "01-01-24", "A"), record(2, 4000, "03-01-24", "B")}, none, {}, options);
  EXPECT_EQ(f.recordsAfterToday, 2) << "both read as 2024, after that today";
  options.currentYear.reset();
  f = forecastLog({record(1, 1000, "01-01-24", "A"), record(2, 4000, "03-01-24", "B")}, none, {}, options);
  EXPECT_EQ(shown(f.rate.lastDay), "1924-03-01");

  EXPECT_FALSE(rateOf({}, {2024, 1, 1}).todayMileage);
}

TEST(Forecast, ALogWithoutDates) {
  const std::vector<NumberedRecord> records = {
      record(1, 1000, "", "Oil change"), record(2, 4000, "", "Oil change"), record(3, 7000, "", "Oil change"),
      record(4, 9800, "", "Fuel")};
  ForecastOptions options;
  options.today = {2024, 5, 1};
  const Forecast f = forecastLog(records, presets({"Oil change", "Brakes"}), intervals("Brakes: 2 years"), options);
  EXPECT_EQ(f.rate.reason, "no record has a date that reads");
  EXPECT_EQ(f.todayMileage, 9800);
  expectService(f, {"Oil change", 3, 3000, learned, {}, noSource, 10000, {}, {}, {}, SetBy::none, DueStatus::soon,
                    "no driving rate: no record has a date that reads; no interval by time"});
  expectService(f, {"Brakes", 0, {}, noSource, TimeInterval{2, TimeInterval::Unit::years}, fromFile, {}, {}, {}, {},
                    SetBy::none, DueStatus::none, "never done in this log"});
  ASSERT_EQ(f.services.size(), 2u);
  EXPECT_EQ(f.services[0].service, "Oil change") << "a status before none";
}

TEST(Forecast, ImportedServicesInAnyCaseCount) {
  const std::vector<NumberedRecord> records = {
      record(1, 1000, "01-01-24", "OIL CHANGE"),   record(2, 4000, "04-01-24", "oil change   "),
      record(3, 7000, "07-01-24", "Oil Change"),   record(4, 7100, "07-02-24", "Oil changed"),
      record(5, 7200, "07-03-24", " Oil change"),  record(6, 7300, "07-04-24", "brake fluid"),
      record(7, 7400, "07-05-24", "Brake Fluid")};
  ForecastOptions options;
  options.today = {2024, 7, 10};
  // The preset holds trailing blanks; the file names a preset in another case, and a
  // service that is no preset.
  const Forecast f = forecastLog(records, presets({"Oil change  "}),
                                 intervals("OIL change: 3 months\nBRAKE FLUID: 2 years"), options);
  ASSERT_EQ(f.services.size(), 2u);
  const ServiceForecast& oil = service(f, "Oil change");
  EXPECT_EQ(oil.performances, 3);
  EXPECT_EQ(oil.preset, 1);
  EXPECT_EQ(oil.fileLine, 1);
  EXPECT_EQ(oil.mileageSource, learned);
  EXPECT_EQ(oil.timeSource, fromFile);
  EXPECT_EQ(shown(oil.dayByTime), "2024-10-01");
  const ServiceForecast& brake = service(f, "BRAKE FLUID");
  EXPECT_EQ(brake.performances, 2);
  EXPECT_EQ(brake.preset, 0);
  EXPECT_EQ(brake.fileLine, 2);
  EXPECT_EQ(shown(brake.lastDate), "2024-07-05");
}

TEST(Forecast, WhichServicesGetARow) {
  // Fill-ups every ten days (one named by the fuel data alone), brake pads three times in
  // two spellings, wipers once, a preset never done, a service of the file never done.
  RegularLog log{30, 360, {{"BRAKE PADS", {50}}, {"Brake pads  ", {150, 250}}, {"Wipers", {100}},
                           {"Fill", {205}}, {"Oil change", {20}}, {"Fill", {305}}}};
  ForecastOptions options;
  options.today = dateAt(370);
  std::vector<NumberedRecord> records = log.records();
  for (const NumberedRecord& r : records) {
    if (r.record.service().substr(0, 4) == "Fill" && options.fillUpRecords.empty()) options.fillUpRecords = {r.number};
  }
  const Forecast f = forecastLog(records, presets({"Fuel", "Oil change", "Battery", "Tune-up"}),
                                 intervals("Timing belt: 60000 miles"), options);
  std::vector<std::string> rows;
  for (const ServiceForecast& s : f.services) rows.push_back(s.service + " " + std::to_string(s.performances));
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"Brake pads 3", "Oil change 1", "Timing belt 0"}))
      << "not the fill-ups, not a service done once, not the fill-up the fuel data names: the other Fill is one";
  EXPECT_EQ(f.notDone, (std::vector<std::string>{"Battery", "Tune-up"}));
  EXPECT_EQ(service(f, "Brake pads").preset, 0);
  EXPECT_DOUBLE_EQ(*service(f, "Brake pads").mileageInterval, 3000);
  EXPECT_EQ(service(f, "Timing belt").reason, "never done in this log");
  ASSERT_TRUE(f.rate.milesPerDay);
  EXPECT_DOUBLE_EQ(*f.rate.milesPerDay, 30) << "the fill-ups still give the rate";
}

TEST(Forecast, LastDoneIsOneRecord) {
  ForecastOptions options;
  options.today = {2024, 9, 1};
  const PresetTable table = presets({"Oil change"});
  struct Case {
    std::string name;
    std::vector<NumberedRecord> records;
    int lastRecord;
    std::optional<double> lastMileage;
    std::string lastDate;
    std::vector<int> misdated;
  } cases[] = {
      {"two on the last day: the higher mileage",
       {record(1, 1000, "01-01-24", "Oil change"), record(2, 4100, "04-01-24", "Oil change"),
        record(3, 4000, "04-01-24", "Oil change")},
       2, 4100, "2024-04-01", {}},
      {"an undated one above the last dated one is after it, without a date",
       {record(1, 1000, "01-01-24", "Oil change"), record(2, 4000, "04-01-24", "Oil change"),
        record(3, 5000, "", "Oil change"), record(4, 3000, "", "Oil change")},
       3, 5000, "none", {}},
      {"an undated one below the last dated one is not",
       {record(1, 1000, "01-01-24", "Oil change"), record(2, 4000, "04-01-24", "Oil change"),
        record(3, 3000, "", "Oil change")},
       2, 4000, "2024-04-01", {}},
      {"the wrong year: taken by its mileage, its date left out",
       {record(1, 1000, "01-01-24", "Oil change"), record(2, 4000, "04-01-24", "Oil change"),
        record(3, 7000, "07-01-20", "Oil change"), record(4, 8000, "08-01-24", "Fuel")},
       3, 7000, "none", {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Forecast f = forecastLog(c.records, table, {}, options);
    const ServiceForecast& oil = service(f, "Oil change");
    EXPECT_EQ(oil.lastRecord, c.lastRecord);
    EXPECT_EQ(oil.lastMileage, c.lastMileage);
    EXPECT_EQ(shown(oil.lastDate), c.lastDate);
    std::vector<int> misdated;
    for (const MisdatedRecord& m : f.misdated) misdated.push_back(m.record);
    EXPECT_EQ(misdated, c.misdated);
  }
  // The misdated date is out of the time figures: the rate runs 2024-01-01 to
  // 2024-08-01, and the learned time interval rests on the two dated changes.
  const Forecast f = forecastLog(cases[3].records, table, {}, options);
  EXPECT_EQ(shown(f.rate.firstDay), "2024-01-01");
  EXPECT_EQ(service(f, "Oil change").timeInterval, days(91));
  EXPECT_EQ(service(f, "Oil change").dayByTime, std::nullopt);
  EXPECT_EQ(service(f, "Oil change").reason, "");
  EXPECT_DOUBLE_EQ(*service(f, "Oil change").dueMileage, 10000);
}

TEST(Forecast, ADayBeforeTheLogsLastForecastsFromTheRecordsUpToIt) {
  // Oil changed on days 0, 100 and 200 at 30 miles a day; as of day 150 the last change
  // is day 100's, the undated record above day 200's mileage is not yet done either.
  RegularLog log{30, 300, {{"Oil change", {0, 100, 200}}}};
  std::vector<NumberedRecord> records = log.records();
  records.push_back(record(static_cast<int>(records.size()) + 1, 19500, "", "Oil change"));
  ForecastOptions options;
  options.today = dateAt(150);
  const Forecast f = forecastLog(records, presets({"Oil change"}), intervals("Oil change: 3000 miles"), options);
  const ServiceForecast& oil = service(f, "Oil change");
  EXPECT_EQ(shown(oil.lastDate), isoText(dateAt(100)));
  EXPECT_DOUBLE_EQ(*oil.dueMileage, 16000);
  EXPECT_EQ(shown(oil.forecastDay), isoText(dateAt(200)));
  EXPECT_EQ(oil.status, DueStatus::ok);
  EXPECT_DOUBLE_EQ(*f.todayMileage, 14500);
  EXPECT_EQ(f.recordsAfterToday, 15 + 1 + 1);
}

TEST(Forecast, DatesThatContradictTheMileage) {
  struct Case {
    std::string name;
    std::vector<NumberedRecord> records;
    std::vector<std::string> found;  // record, other, after or before
  } cases[] = {
      {"in order, two on one day in any order",
       {record(1, 1000, "01-01-24", "A"), record(2, 2100, "02-01-24", "A"), record(3, 2000, "02-01-24", "A")}, {}},
      {"a year too early",
       {record(1, 1000, "01-01-24", "A"), record(2, 2000, "02-01-24", "A"), record(3, 3000, "03-01-20", "A"),
        record(4, 4000, "04-01-24", "A")},
       {"3 2 after"}},
      {"a year too late, typed out of record order",
       {record(1, 4000, "04-01-20", "A"), record(2, 1000, "01-01-24", "A"), record(3, 2000, "02-01-20", "A"),
        record(4, 3000, "03-01-20", "A")},
       {"2 3 before"}},
      {"undated and unread dates take no part",
       {record(1, 1000, "01-01-24", "A"), record(2, 500, "", "A"), record(3, 700, "13-45-20", "A"),
        record(4, 0, "01-01-99", "A")},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> found;
    for (const MisdatedRecord& m : misdatedRecords(c.records, 2026)) {
      found.push_back(std::to_string(m.record) + " " + std::to_string(m.other) + (m.afterOther ? " after" : " before"));
    }
    EXPECT_EQ(found, c.found);
  }
}

TEST(Forecast, MostUrgentFirst) {
  // Three services due at different times, one without a forecast, one of them a
  // preset twice (listed once).
  RegularLog log{30, 360, {{"Late", {0, 300}}, {"Early", {0, 100}}, {"Never", {}}, {"Soon", {0, 200}}}};
  ForecastOptions options;
  options.today = dateAt(370);
  const Forecast f = forecastLog(log.records(), presets({"Never", "Late", "Soon", "late", "Early"}),
                                 intervals("Late: 200 days\nEarly: 200 days\nSoon: 190 days"), options);
  std::vector<std::string> order;
  for (const ServiceForecast& s : f.services) order.push_back(s.service + " " + dueStatusName(s.status));
  EXPECT_EQ(order, (std::vector<std::string>{"Early overdue", "Soon soon", "Late ok"}));
  EXPECT_EQ(f.notDone, std::vector<std::string>{"Never"});
}

// A second reading of the rules, kept plain: lists of performances, exact fractions for
// the day by mileage, the calendar from Date.
struct ModelService {
  std::optional<double> mileageInterval, dueMileage;
  std::optional<long> dayByMileage, dayByTime, forecastDay;
  std::string status;
  int performances = 0;
};

long floorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<long>(q);
}

std::string foldedName(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The records as of today: mileage 1 on, doubted dates dropped, and with a today before
// the last dated one, those after it (the undated ones from the lowest mileage after).
struct ModelRecord {
  long mileage;
  std::optional<long> day;
  std::string service;
};
std::vector<ModelRecord> recordsAsOf(const std::vector<NumberedRecord>& records, long today, int currentYear) {
  std::vector<int> doubted;
  for (const MisdatedRecord& m : misdatedRecords(records, currentYear)) doubted.push_back(m.record);
  std::vector<ModelRecord> out;
  for (const NumberedRecord& r : records) {
    const long m = std::lround(r.record.mileage());
    if (m < 1) continue;
    std::optional<long> day;
    const auto d = monthDayYear(r.record.date(), currentYear);
    if (d && std::find(doubted.begin(), doubted.end(), r.number) == doubted.end()) day = dayNumber(*d);
    out.push_back({m, day, foldedName(std::string(r.record.service()))});
  }
  std::optional<long> lowestLater;
  for (const ModelRecord& r : out) {
    if (r.day && *r.day > today) lowestLater = lowestLater ? std::min(*lowestLater, r.mileage) : r.mileage;
  }
  if (!lowestLater) return out;
  std::vector<ModelRecord> kept;
  for (const ModelRecord& r : out) {
    if (r.day ? *r.day <= today : r.mileage < *lowestLater) kept.push_back(r);
  }
  return kept;
}

ModelService modelOf(const std::vector<ModelRecord>& records, std::string_view name, const ServiceIntervals& given,
                     long today, std::optional<long> givenMileage, int within) {
  struct Dated {
    long day;
    long mileage;
  };
  std::vector<Dated> dated, datedDone;
  std::vector<long> all, undatedDone;
  std::vector<long> mileages, days;
  for (const ModelRecord& r : records) {
    all.push_back(r.mileage);
    if (r.day) dated.push_back({*r.day, r.mileage});
    if (r.service != foldedName(std::string(name))) continue;
    mileages.push_back(r.mileage);
    if (r.day) {
      days.push_back(*r.day);
      datedDone.push_back({*r.day, r.mileage});
    } else {
      undatedDone.push_back(r.mileage);
    }
  }
  // The last performance: the latest dated, unless an undated one lies above it.
  std::optional<long> lastDoneMileage, lastDoneDay;
  const auto byDayThenMileage = [](const Dated& a, const Dated& b) {
    return a.day != b.day ? a.day < b.day : a.mileage < b.mileage;
  };
  if (!datedDone.empty()) {
    const Dated last = *std::max_element(datedDone.begin(), datedDone.end(), byDayThenMileage);
    lastDoneMileage = last.mileage;
    lastDoneDay = last.day;
  }
  if (!undatedDone.empty()) {
    const long top = *std::max_element(undatedDone.begin(), undatedDone.end());
    if (!lastDoneMileage || top > *lastDoneMileage) {
      lastDoneMileage = top;
      lastDoneDay.reset();
    }
  }
  // The rate as a fraction rateMiles / rateDays.
  long long rateMiles = 0, rateDays = 0, lastMileage = 0, lastDay = 0;
  if (!dated.empty()) {
    const auto [lo, hi] = std::minmax_element(dated.begin(), dated.end(), byDayThenMileage);
    lastMileage = hi->mileage;
    lastDay = hi->day;
    if (hi->day - lo->day >= 30 && hi->mileage > lo->mileage) {
      rateMiles = hi->mileage - lo->mileage;
      rateDays = hi->day - lo->day;
    }
  }
  // Today's mileage as a fraction todayNum / rateDays (or / 1 without a rate).
  long long todayNum = 0, todayDen = 1;
  if (givenMileage) {
    todayNum = *givenMileage;
  } else if (rateMiles) {
    todayNum = lastMileage * rateDays + rateMiles * std::max(0LL, today - lastDay);
    todayDen = rateDays;
  } else if (!all.empty()) {
    todayNum = *std::max_element(all.begin(), all.end());
  }

  ModelService m;
  std::sort(mileages.begin(), mileages.end());
  std::sort(days.begin(), days.end());
  // The mileage interval as a fraction intervalNum / gaps.
  long long intervalNum = 0, gaps = 1;
  if (given.miles) {
    intervalNum = *given.miles;
  } else if (mileages.size() >= 2 && mileages.back() > mileages.front()) {
    intervalNum = mileages.back() - mileages.front();
    gaps = static_cast<long long>(mileages.size()) - 1;
  }
  std::optional<TimeInterval> time = given.time;
  if (!time && days.size() >= 2) {
    const double learnedDays = static_cast<double>(days.back() - days.front()) / static_cast<double>(days.size() - 1);
    const int whole = static_cast<int>(std::floor(learnedDays + 0.5));
    if (whole >= 1) time = TimeInterval{whole, TimeInterval::Unit::days};
  }
  std::optional<long long> leftNum;  // miles left, over gaps * todayDen
  if (intervalNum) m.mileageInterval = static_cast<double>(intervalNum) / static_cast<double>(gaps);
  if (lastDoneMileage && intervalNum) {
    m.dueMileage = static_cast<double>(*lastDoneMileage) + *m.mileageInterval;
    leftNum = (*lastDoneMileage * gaps + intervalNum) * todayDen - todayNum * gaps;
    if (rateMiles) {
      // days = left / rate = leftNum / (gaps * todayDen) * rateDays / rateMiles
      m.dayByMileage = today + floorDiv(*leftNum * rateDays, gaps * todayDen * rateMiles);
    }
  }
  if (lastDoneDay && time) m.dayByTime = dayNumber(addInterval(dateOfDay(*lastDoneDay), *time));
  if (m.dayByMileage && m.dayByTime) {
    m.forecastDay = std::min(*m.dayByMileage, *m.dayByTime);
  } else {
    m.forecastDay = m.dayByMileage ? m.dayByMileage : m.dayByTime;
  }
  m.performances = static_cast<int>(mileages.size());
  if (!m.dueMileage && !m.forecastDay) return m;
  const auto sign = [](long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  if ((m.forecastDay && today > *m.forecastDay) || (leftNum && sign(*leftNum) < 0)) {
    m.status = "overdue";
  } else if ((m.forecastDay && today == *m.forecastDay) || (leftNum && *leftNum == 0)) {
    m.status = "due";
  } else if ((m.forecastDay && *m.forecastDay - today <= within) ||
             (leftNum && *leftNum * 10 <= intervalNum * todayDen)) {
    m.status = "soon";
  } else {
    m.status = "ok";
  }
  return m;
}

TEST(Forecast, RandomLogsAgreeWithAPlainReadingOfTheRules) {
  const std::vector<std::string> names = {"Oil change", "Brakes", "Tires", "Battery", "Coolant", "Wash"};
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    std::vector<NumberedRecord> records;
    const int count = below(60);
    long mileage = below(50000);
    Date dateNow = {2015 + below(8), 1 + below(12), 1 + below(28)};
    for (int i = 0; i < count; ++i) {
      mileage += below(10) == 0 ? -below(3000) : below(2000);  // now and then a typing slip
      dateNow = addDays(dateNow, below(90) - (below(12) == 0 ? 120 : 0));
      std::string date = storedDateText(dateNow);
      switch (below(10)) {
        case 0: date = ""; break;
        case 1: date = "13-45-20"; break;
        case 2: date = isoText(dateNow).substr(5, 2) + "/" + isoText(dateNow).substr(8, 2) + "/" +
                       std::to_string(dateNow.year);
                break;
        default: break;
      }
      std::string service = names[static_cast<std::size_t>(below(static_cast<int>(names.size())))];
      if (below(4) == 0) {
        for (char& c : service) c = static_cast<char>(below(2) ? std::toupper(c) : std::tolower(c));
      }
      if (below(8) == 0) service += "  ";
      records.push_back(record(i + 1, static_cast<float>(below(20) == 0 ? 0 : std::max(0L, mileage)), date, service));
    }
    PresetTable table;
    for (int k = 1; k <= 4; ++k) table.entry(k) = names[static_cast<std::size_t>(k - 1)];
    std::string fileText;
    for (const std::string& name : names) {
      const int kind = below(5);
      if (kind == 0) continue;
      fileText += name + ":";
      if (kind & 1) fileText += " " + std::to_string(1000 + below(9000)) + " miles";
      if (kind & 1 && kind & 2) fileText += ",";
      if (kind & 2) fileText += " " + std::to_string(1 + below(24)) + (below(2) ? " months" : " weeks");
      fileText += "\n";
    }
    const std::vector<IntervalsLine> lines = intervals(fileText);

    ForecastOptions options;
    options.today = addDays(dateNow, below(400) - 100);
    options.within = below(60);
    options.currentYear = 2030;
    std::optional<long> given;
    if (below(4) == 0) {
      given = below(80000);
      options.mileage = static_cast<double>(*given);
    }
    const Forecast forecast = forecastLog(records, table, lines, options);

    const std::vector<ModelRecord> asOf = recordsAsOf(records, dayNumber(options.today), *options.currentYear);
    for (const std::string& name : names) {
      ServiceIntervals fileIntervals;
      bool inFile = false;
      for (const IntervalsLine& line : lines) {
        if (line.service == name) {
          fileIntervals = line.intervals;
          inFile = true;
        }
      }
      const ModelService m = modelOf(asOf, name, fileIntervals, dayNumber(options.today), given, options.within);
      const bool preset = name != "Coolant" && name != "Wash";  // presets 1 to 4
      const bool listed = inFile || m.performances >= (preset ? 1 : 2);
      const ServiceForecast* f = nullptr;
      for (const ServiceForecast& s : forecast.services) {
        if (foldedName(s.service) == foldedName(name)) f = &s;
      }
      ASSERT_EQ(f != nullptr, listed) << name;
      if (!f) continue;
      SCOPED_TRACE(name);
      EXPECT_EQ(f->performances, m.performances);
      ASSERT_EQ(f->mileageInterval.has_value(), m.mileageInterval.has_value());
      if (m.mileageInterval) {
        EXPECT_NEAR(*f->mileageInterval, *m.mileageInterval, 1e-9);
      }
      ASSERT_EQ(f->dueMileage.has_value(), m.dueMileage.has_value());
      if (m.dueMileage) {
        EXPECT_NEAR(*f->dueMileage, *m.dueMileage, 1e-9);
      }
      auto dayOf = [](const std::optional<Date>& d) { return d ? std::optional<long>(dayNumber(*d)) : std::nullopt; };
      EXPECT_EQ(dayOf(f->dayByMileage), m.dayByMileage);
      EXPECT_EQ(dayOf(f->dayByTime), m.dayByTime);
      EXPECT_EQ(dayOf(f->forecastDay), m.forecastDay);
      EXPECT_EQ(dueStatusName(f->status), m.status);
      EXPECT_EQ(f->reason.empty(), m.forecastDay.has_value());
    }
    // And the order: no service after one of a more urgent status.
    for (std::size_t i = 1; i < forecast.services.size(); ++i) {
      EXPECT_LE(forecast.services[i - 1].status, forecast.services[i].status);
    }
  }
}

}  // namespace
}  // namespace tanvel
