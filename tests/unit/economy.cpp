// Fuel economy: hand-worked logs (full to full, partials, missed fills, a first fill, a
// falling mileage, stale lines, the units), and seeded random logs against a model
// written from the rules alone: each full fill looks back to the full fill before it.
#include "models/Economy.h"

#include <gtest/gtest.h>

#include <random>

#include "support/DataFiles.h"

namespace tanvel {
namespace {

using test::recordBytes;

// A fill of log 1 and its record, which holds it unless `stale`.
struct Fill {
  // A float, like the amounts passed on to recordBytes, so the random test's 0 to 449 steps and
  // the stale record's extra 1 stay exact whole numbers.
  float mileage;
  double volume;
  const char* flags = "";  // p partial, m missed before it, s stale, L litres, i imperial
  float cost = 0;
};

// The two lists run side by side: fills[k] points at records[k] through record number k + 1. A
// test may add lines of its own afterwards, as the one with a second log does.
struct Log {
  std::vector<FillLine> fills;
  std::vector<NumberedRecord> records;
};

bool has(const char* flags, char flag) { return std::string_view(flags).find(flag) != std::string_view::npos; }

// Turns the short fills into lines and records that agree with each other except where a fill is
// stale. Dates follow the order of the input and not the mileage, so a test can place a lower
// mileage after a higher one.
Log logOf(const std::vector<Fill>& fills) {
  Log log;
  Date day{2026, 1, 1};
  for (const Fill& f : fills) {
    FillLine line;
    line.log = 1;
    // Taken before the record is pushed, so numbers start at 1: with two records already there,
    // the next line gets record 3.
    line.record = static_cast<int>(log.records.size()) + 1;
    line.date = day;
    line.mileage = f.mileage;
    line.volume = f.volume;
    // Litres win if a fill carries both unit flags, and a fill with neither is in US gallons.
    line.unit = has(f.flags, 'L') ? VolumeUnit::litres : has(f.flags, 'i') ? VolumeUnit::imperialGallons
                                                                            : VolumeUnit::usGallons;
    line.partial = has(f.flags, 'p');
    line.missedBefore = has(f.flags, 'm');
    LogRecord record;
    // A stale fill differs from its record in mileage alone: a line at 1300 gets a record at 1301.
    // Date and cost still agree, so the mileage must be enough to make the line stale.
    const std::string bytes = recordBytes(has(f.flags, 's') ? f.mileage + 1 : f.mileage, storedDateText(day), "Fuel", f.cost);
    std::copy_n(bytes.data(), LogRecord::size, record.bytes.data());
    log.records.push_back({line.record, record});
    log.fills.push_back(line);
    // Each fill has a date of its own. The longest random log, 40 fills, ends 39 * 9 = 351 days
    // after 1 January, still within 2026.
    day = addDays(day, 9);
  }
  return log;
}

// With no units given the result is in miles per US gallon, which suits the default unit of a
// fill, so most cases need no conversion.
Economy economyOf(const std::vector<Fill>& fills, EconomyUnits units = {}) {
  const Log log = logOf(fills);
  return fuelEconomy(log.fills, 1, log.records, 2027, units);
}

// "30" for a tank's figure, its state's text otherwise.
std::vector<std::string> rowTexts(const Economy& economy) {
  std::vector<std::string> texts;
  for (const EconomyRow& row : economy.rows) {
    if (!row.figure) {
      texts.push_back(stateText(row));
      continue;
    }
    char text[32];
    // Four significant digits keep the expected texts short: 30.0 prints as "30". Rounding can
    // hide small errors here, so the averages are compared as doubles.
    std::snprintf(text, sizeof text, "%.4g", *row.figure);
    texts.push_back(text);
  }
  return texts;
}

// The average is all measured distance over all fuel in measured tanks, not the mean of the tank
// figures: 300 on 10 and 200 on 8 give 500 / 18, about 27.8, where the mean of 30 and 25 would be
// 27.5.
TEST(Economy, HandWorkedLogs) {
  const std::string first = "first fill", partial = "partial: counted with the next full tank",
                    missed = "a fill-up was missed before it";
  // A full fill without a figure still opens the next tank. In "no distance" the second fill at
  // 1000 has none, yet the third measures from it: 300 / 10 = 30. A partial's fuel joins the tank
  // that the next full fill closes: 300 / (4 + 6) = 30.
  struct Case {
    const char* what;
    std::vector<Fill> fills;
    std::vector<std::string> rows;
    std::optional<double> average;
    int tanks;
  } cases[] = {
      {"full to full", {{1000, 10}, {1300, 10}, {1500, 8}}, {first, "30", "25"}, 500.0 / 18, 2},
      {"a partial between", {{1000, 10}, {1150, 4, "p"}, {1300, 6}}, {first, partial, "30"}, 30, 1},
      {"partials before the first full", {{900, 5, "p"}, {1000, 10}, {1300, 10}}, {partial, first, "30"}, 30, 1},
      {"a missed fill: the average is not above every tank",
       {{1000, 10}, {1300, 10, "m"}, {1600, 12}}, {first, missed, "25"}, 25, 1},
      {"missed before a partial", {{1000, 10}, {1100, 3, "pm"}, {1300, 7}, {1600, 10}}, {first, partial, missed, "30"}, 30, 1},
      {"a first fill alone", {{1000, 10}}, {first}, std::nullopt, 0},
      {"a falling mileage stays where its date puts it",
       {{1000, 10}, {1300, 10}, {1200, 10}, {1600, 10}, {1900, 10}},
       {first, "30", "mileage 1200 is lower than the fill before it (1300)", "its tank began before a mileage error", "30"},
       30, 2},
      {"a stale line: its tank has no figure",
       {{1000, 10}, {1300, 10, "s"}, {1600, 10}, {1900, 12}}, {first, "stale", "a stale fill-up lies in its tank", "25"}, 25, 1},
      {"no distance", {{1000, 10}, {1000, 2}, {1300, 10}}, {first, "no distance since the full fill before it", "30"}, 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Economy economy = economyOf(c.fills);
    EXPECT_EQ(rowTexts(economy), c.rows);
    EXPECT_EQ(economy.tanks, c.tanks);
    // Must stop the test on a mismatch, because the next step dereferences the average whenever
    // one is expected.
    ASSERT_EQ(economy.average.has_value(), c.average.has_value());
    if (c.average) {
      EXPECT_DOUBLE_EQ(*economy.average, *c.average);
    }
  }
}

// The tanks are 300 / 10 = 30, 200 / 8 = 25 and 300 / 12 = 25. Records 3 and 4 tie for the worst,
// and the earlier one is expected.
TEST(Economy, BestWorstAndCostPerDistance) {
  const Economy economy = economyOf({{1000, 10, "", 30}, {1300, 10, "", 31}, {1500, 8, "", 24}, {1800, 12, "", 30}});
  ASSERT_TRUE(economy.best && economy.worst);
  EXPECT_EQ(economy.best->figure, 30);
  EXPECT_EQ(economy.best->record, 2);
  EXPECT_EQ(economy.worst->figure, 25);
  EXPECT_EQ(economy.worst->record, 3);
  // The first fill's cost is left out, since its fuel was bought before the measured distance
  // began: 85 over 300 + 200 + 300.
  EXPECT_DOUBLE_EQ(*economy.costPerDistance, (31.0 + 24 + 30) / 800);

  // In L/100 km the best tank is the lowest figure.
  const EconomyUnits metric{DistanceUnit::km, VolumeUnit::litres, EconomyForm::volumePer100};
  // The mileages count as kilometres here: 35 litres over 500 give 7, 40 give 8, and 75 over 1000
  // give the average of 7.5.
  const Economy litres = economyOf({{1000, 40, "L"}, {1500, 35, "L"}, {2000, 40, "L"}}, metric);
  EXPECT_DOUBLE_EQ(*litres.average, 7.5);
  EXPECT_DOUBLE_EQ(litres.best->figure, 7);
  EXPECT_DOUBLE_EQ(litres.worst->figure, 8);
  EXPECT_FALSE(litres.costPerDistance) << "fills with no cost give no cost per distance";
}

TEST(Economy, UnitsConvertExactly) {
  EXPECT_EQ(formName({}), "mpg");
  EXPECT_EQ(formName({DistanceUnit::km, VolumeUnit::litres, EconomyForm::volumePer100}), "L/100 km");
  EXPECT_EQ(formName({DistanceUnit::km, VolumeUnit::litres, EconomyForm::distancePerVolume}), "km/L");
  EXPECT_EQ(usualForm(DistanceUnit::km, VolumeUnit::litres), EconomyForm::volumePer100);
  EXPECT_EQ(usualForm(DistanceUnit::miles, VolumeUnit::imperialGallons), EconomyForm::distancePerVolume);

  // 10 US gallons in a log of imperial gallons, and litres in a log of US gallons.
  const EconomyUnits imperial{DistanceUnit::miles, VolumeUnit::imperialGallons, EconomyForm::distancePerVolume};
  const Economy mixed = economyOf({{1000, 10}, {1300, 10}}, imperial);
  // Fuel goes through litres: 10 US gallons are 37.85 litres or about 8.33 imperial gallons, so
  // the same 300 miles come out near 36.03.
  EXPECT_DOUBLE_EQ(*mixed.average, 300 / (10 * 3.785411784 / 4.54609));
  // Only the second fill's litres enter the figure. They make exactly 10 US gallons, hence 30.
  const Economy litres = economyOf({{1000, 10, "L"}, {1300, 3.785411784 * 10, "L"}});
  EXPECT_DOUBLE_EQ(*litres.average, 30);
}

TEST(Economy, OtherLogsAndStaleLinesAreNoFillUps) {
  Log log = logOf({{1000, 10}, {1300, 10, "s"}, {1600, 10}});
  // The copy keeps record number 1 and its mileage, so only the log number tells it from a real
  // fill of log 1.
  FillLine other = log.fills[0];
  other.log = 2;
  log.fills.push_back(other);
  EXPECT_EQ(fuelRecordNumbers(log.fills, 1, log.records, 2027), (std::vector<int>{1, 3}));
  // A stale line of the log loses its figure but keeps its row, while the line of log 2 gets no
  // row at all.
  EXPECT_EQ(fuelEconomy(log.fills, 1, log.records, 2027, {}).rows.size(), 3u);
  // The lookup gives log 2 no records, so its line cannot match one and is stale too. Results come
  // in the order of the lines.
  const auto stale = staleFills(log.fills, [&](int n) { return n == 1 ? log.records : std::vector<NumberedRecord>{}; }, 2027);
  ASSERT_EQ(stale.size(), 2u);
  EXPECT_EQ(stale[0].record, 2);
  EXPECT_EQ(stale[1].log, 2);
}

// The rules again, told the other way round: a full fill's tank is everything since the
// full fill before it among the fills that count, and it has a figure only when none
// of that was missed, stale or a mileage error.
struct Expected {
  std::vector<std::optional<double>> figures;
  std::optional<double> average;
};

// Marks the mileage errors in one pass, then for each full fill searches back for its opening fill
// and sums the tank afresh. Nothing is carried from tank to tank except the totals for the
// average.
Expected byTheRules(const std::vector<Fill>& fills) {
  const std::size_t n = fills.size();
  std::vector<bool> error(n, false);
  std::optional<float> before;
  for (std::size_t k = 0; k < n; ++k) {
    if (has(fills[k].flags, 's')) continue;
    // An equal mileage is no error, and an error does not lower the mark: after 1300 and 1200, the
    // next fill is still compared with 1300.
    if (before && fills[k].mileage < *before) {
      error[k] = true;
    } else {
      before = fills[k].mileage;
    }
  }
  Expected expected{std::vector<std::optional<double>>(n), std::nullopt};
  double distance = 0, volume = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const bool counts = !has(fills[j].flags, 's') && !error[j];
    if (!counts || has(fills[j].flags, 'p')) continue;
    std::optional<std::size_t> opened;
    // The test comes before the decrement, so the search starts at j - 1, includes 0 and does
    // nothing for the first fill, without the unsigned index wrapping inside the loop.
    for (std::size_t i = j; i-- > 0;) {
      if (!has(fills[i].flags, 's') && !error[i] && !has(fills[i].flags, 'p')) {
        opened = i;
        break;
      }
    }
    if (!opened) continue;
    bool known = fills[j].mileage > fills[*opened].mileage;
    double fuel = 0;
    // The opening fill is excluded, as its fuel filled the tank before this one, and so is its
    // missed flag. The closing fill is included.
    for (std::size_t k = *opened + 1; k <= j; ++k) {
      known = known && !has(fills[k].flags, 's') && !error[k] && !has(fills[k].flags, 'm');
      fuel += fills[k].volume;
    }
    if (!known) continue;
    const double tankDistance = fills[j].mileage - fills[*opened].mileage;
    expected.figures[j] = tankDistance / fuel;
    distance += tankDistance;
    volume += fuel;
  }
  // Without a measured tank there is no average, rather than a division of zero by zero.
  if (volume > 0) expected.average = distance / volume;
  return expected;
}

// The C++ standard fixes the sequence of mt19937, and the draws use plain remainders instead of
// library distributions, so a seed named in a failure builds the same log again.
TEST(Economy, RandomLogsFollowTheRules) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    std::vector<Fill> fills;
    float mileage = static_cast<float>(random() % 50000);
    const int count = 1 + static_cast<int>(random() % 40);
    static const char* flagSets[] = {"", "p", "m", "pm", "s", "ps"};
    for (int k = 0; k < count; ++k) {
      // About one step in twelve goes back by up to 499. The others add 0 to 449, so a tank with
      // no distance can turn up as well.
      mileage += chance(8) ? -static_cast<float>(random() % 500) : static_cast<float>(random() % 450);
      if (mileage < 0) mileage = 0;
      const int pick = chance(70) ? 0 : 1 + static_cast<int>(random() % 5);
      // Volumes run from 1.0 to 20.9 and are never zero, so each tank of the model has fuel to
      // divide by.
      fills.push_back({mileage, 1 + (random() % 200) / 10.0, flagSets[pick]});
    }
    const Economy economy = economyOf(fills);
    const Expected expected = byTheRules(fills);
    ASSERT_EQ(economy.rows.size(), fills.size());
    for (std::size_t k = 0; k < fills.size(); ++k) {
      SCOPED_TRACE("fill " + std::to_string(k));
      ASSERT_EQ(economy.rows[k].figure.has_value(), expected.figures[k].has_value()) << stateText(economy.rows[k]);
      if (expected.figures[k]) {
        EXPECT_NEAR(*economy.rows[k].figure, *expected.figures[k], 1e-9);
      }
    }
    ASSERT_EQ(economy.average.has_value(), expected.average.has_value());
    if (expected.average) {
      EXPECT_NEAR(*economy.average, *expected.average, 1e-9);
    }
  }
}

}  // namespace
}  // namespace tanvel
