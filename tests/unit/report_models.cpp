// The reports' figures straight from a log on disk, with no console: what the screens
// draw and the command line prints.
#include <gtest/gtest.h>

#include "data/LogScanner.h"
#include "models/ServicesDue.h"
#include "models/Summaries.h"
#include "support/DataFiles.h"

namespace tanvel {
namespace {

using test::recordBytes;

class ReportModelsTest : public ::testing::Test {
 protected:
  test::TempFolder folder;
  RecordFile log;

  void open(const std::vector<std::string>& records) {
    std::string file;
    for (const std::string& record : records) file += record;
    folder.write("TNVL1.DAT", file);
    log.open(" 1 ");
  }
};

TEST_F(ReportModelsTest, OneLogGivesEveryFigure) {
  open({recordBytes(1000, "01-10-85", "Oil and filter", 20), recordBytes(2000, "06-01-85", "Brakes", 100),
        recordBytes(4000, "12-30-85", "Oil and filter x", 25), recordBytes(5000, "02-01-86", "Tires", 300)});
  PresetTable presets;
  presets.entry(1) = "Oil and filter";
  presets.entry(2) = "Brakes";  // not 14 characters: it never matches

  const auto histories = serviceHistories(log.readAll(), presets);
  EXPECT_EQ(histories[0].matchCount, 2);
  EXPECT_EQ(histories[0].firstMileage, 1000);
  EXPECT_EQ(histories[0].lastMileage, 4000);
  EXPECT_EQ(histories[0].lastDate, "12-30-85");
  EXPECT_EQ(histories[0].averageInterval, 1500);  // (4000 - 1000) / 2 matches
  EXPECT_TRUE(histories[0].dueAt(5501));
  EXPECT_FALSE(histories[0].dueAt(5500));
  EXPECT_EQ(histories[1].matchCount, 0);
  EXPECT_FALSE(histories[1].dueAt(1e9f)) << "no interval, never due";

  EXPECT_EQ(totalCost(log.readAll()), 445);
  EXPECT_EQ(yearCost(log.readAll(), 85), 145);
  EXPECT_EQ(yearCost(log.readAll(), 84), 0);
  float foundFirst = 0;
  const YearMileage year85 = yearMileage(log.readAll(), 85, foundFirst);
  EXPECT_FALSE(year85.noRecords);
  EXPECT_EQ(year85.mileage, 3000);  // 4000, the last of 1985, less 1000, its first
  EXPECT_EQ(foundFirst, 1);
  foundFirst = 0;
  EXPECT_TRUE(yearMileage(log.readAll(), 84, foundFirst).noRecords);

  const auto records = logRecords(log);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[3].number, 4);
  EXPECT_EQ(records[3].record.service().substr(0, 5), "Tires");
}

TEST_F(ReportModelsTest, TheListingEndsAtTheFirstFreeRecord) {
  std::string free = recordBytes(7, "", "after the end", 7);
  free[LogRecord::dateOffset] = '\0';
  open({recordBytes(1, "01-01-85", "One", 1), free, recordBytes(3, "01-03-85", "Three", 3)});
  EXPECT_EQ(logRecords(log).size(), 1u);
}

}  // namespace
}  // namespace tanvel
