// The yearly figures of the chart and the report: one walk of the log that must give
// what the summaries' own functions give, year by year.
#include "models/YearFigures.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "data/LogScanner.h"
#include "models/Summaries.h"
#include "support/Expect.h"
#include "support/DataFiles.h"
#include "support/RandomLogs.h"

namespace tanvel {
namespace {

using test::recordBytes;

constexpr int currentYear = 2025;

class YearFiguresTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
  RecordFile log;

  void open(const std::string& file) {
    folder.write("TNVL1.DAT", file);
    log.open(" 1 ");
  }
};

TEST(FullYear, TakesTheStoredDatesWindow) {
  struct Case {
    int twoDigits, current, full;
  } cases[] = {{85, 2025, 1985}, {25, 2025, 2025}, {26, 2025, 1926}, {0, 2025, 2000},
               {99, 1999, 1999}, {0, 1999, 1900}, {99, 2100, 2099}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.twoDigits) + " in " + std::to_string(c.current));
    EXPECT_EQ(fullYear(c.twoDigits, c.current), c.full);
  }
}

TEST_F(YearFiguresTest, RandomLogsGiveTheSummariesFigures) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    open(test::randomLog(random));
    const LogFigures figures = logFigures(log.readAll(), currentYear);

    // The years, worked out from the listing: every whole two-digit year that has a
    // record before the end, in full, and every year between the first and the last.
    const auto records = logRecords(log);
    std::map<int, int> perYear;
    int outside = 0;
    for (const NumberedRecord& r : records) {
      const float y = recordYear(r.record);
      if (y >= 0 && y <= 99 && y == static_cast<float>(static_cast<int>(y))) {
        ++perYear[fullYear(static_cast<int>(y), currentYear)];
      } else {
        ++outside;
      }
    }
    EXPECT_EQ(figures.records, static_cast<int>(records.size()));
    EXPECT_EQ(figures.recordsOutsideYears, outside);
    ASSERT_EQ(figures.years.empty(), perYear.empty());
    if (!perYear.empty()) {
      ASSERT_EQ(figures.years.front().year, perYear.begin()->first);
      ASSERT_EQ(figures.years.back().year, perYear.rbegin()->first);
      ASSERT_EQ(static_cast<int>(figures.years.size()), perYear.rbegin()->first - perYear.begin()->first + 1);
    }
    for (std::size_t i = 0; i < figures.years.size(); ++i) {
      const YearFigure& year = figures.years[i];
      SCOPED_TRACE(year.year);
      EXPECT_EQ(year.year, figures.years.front().year + static_cast<int>(i));
      EXPECT_EQ(year.records, perYear.count(year.year) ? perYear[year.year] : 0);
      const auto twoDigits = static_cast<float>(year.year % 100);
      EXPECT_EQ(year.cost, yearCost(log.readAll(), twoDigits));
      float foundFirst = 0;
      const YearMileage mileage = yearMileage(log.readAll(), twoDigits, foundFirst);
      EXPECT_EQ(year.mileage.has_value(), !mileage.noRecords);
      if (year.mileage && !mileage.noRecords) {
        EXPECT_EQ(*year.mileage, mileage.mileage);
      }
      if (year.mileage && *year.mileage > 0) {
        ASSERT_TRUE(year.costPerMile);
        EXPECT_EQ(*year.costPerMile, year.cost / *year.mileage);
      } else {
        EXPECT_FALSE(year.costPerMile);
      }
    }
    EXPECT_EQ(figures.totalCost, totalCost(log.readAll()));
    log.close();
  }
}

TEST_F(YearFiguresTest, YearsRunAcrossTheCenturyWithEmptyOnesBetween) {
  open(recordBytes(1000, "05-01-97", "Oil", 10) + recordBytes(2000, "06-01-99", "Oil", 20) +
       recordBytes(2500, "07-01-99", "Brakes", 5) + recordBytes(3000, "01-01-00", "Oil", 30) +
       recordBytes(4000, "03-03-02", "Tires", 40));
  const LogFigures figures = logFigures(log.readAll(), currentYear);
  struct Row {
    int year, records;
    float cost;
    std::optional<float> mileage, costPerMile;
  } rows[] = {
      // 1997 ends at the first 1999 record: 1000 less its own 1000.
      {1997, 1, 10, 0.0f, std::nullopt},
      {1998, 0, 0, std::nullopt, std::nullopt},
      {1999, 2, 25, 500.0f, 0.05f},
      // Year 0 never has a mileage, and 2002 none either: record 1 is of a later year.
      {2000, 1, 30, std::nullopt, std::nullopt},
      {2001, 0, 0, std::nullopt, std::nullopt},
      {2002, 1, 40, std::nullopt, std::nullopt},
  };
  ASSERT_EQ(figures.years.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].year);
    EXPECT_EQ(figures.years[i].year, rows[i].year);
    EXPECT_EQ(figures.years[i].records, rows[i].records);
    EXPECT_EQ(figures.years[i].cost, rows[i].cost);
    EXPECT_EQ(figures.years[i].mileage, rows[i].mileage);
    EXPECT_EQ(figures.years[i].costPerMile, rows[i].costPerMile);
  }
  EXPECT_EQ(figures.totalCost, 105);
  EXPECT_EQ(figures.totalMileage, 3000.0f);
  EXPECT_EQ(figures.costPerMile, 105.0f / 3000);
  EXPECT_EQ(figures.firstDate, (Date{1997, 5, 1}));
  EXPECT_EQ(figures.lastDate, (Date{2002, 3, 3}));
  EXPECT_EQ(figures.records, 5);
}

TEST_F(YearFiguresTest, ALogWithoutRecordsHasNoYearsAndNoMileage) {
  open("");
  const LogFigures figures = logFigures(log.readAll(), currentYear);
  EXPECT_TRUE(figures.years.empty());
  EXPECT_EQ(figures.records, 0);
  EXPECT_EQ(figures.totalCost, 0);
  EXPECT_FALSE(figures.totalMileage);
  EXPECT_FALSE(figures.costPerMile);
  EXPECT_FALSE(figures.firstDate);
}

TEST_F(YearFiguresTest, ALogWithEveryRecordInUseFailsAsTheSummariesDo) {
  std::string file;
  for (int n = 1; n <= 32767; ++n) file += recordBytes(static_cast<float>(n), "01-01-85", "Oil", 1);
  open(file);
  EXPECT_FAILURE(6, yearCost(log.readAll(), 85));
  EXPECT_FAILURE(6, logFigures(log.readAll(), currentYear));
}

}  // namespace
}  // namespace tanvel
