// Dates: their forms, the window of two-digit years, day arithmetic.
#include "core/Date.h"

#include <gtest/gtest.h>

namespace tanvel {
namespace {

TEST(Date, DayNumbersRoundTripAndCountCivilDays) {
  EXPECT_EQ(dayNumber({1970, 1, 1}), 0);
  EXPECT_EQ(dayNumber({2000, 3, 1}) - dayNumber({2000, 2, 28}), 2);  // 2000 is a leap year
  EXPECT_EQ(dayNumber({1900, 3, 1}) - dayNumber({1900, 2, 28}), 1);  // 1900 is not
  EXPECT_EQ(dayNumber({1969, 12, 31}), -1);
  for (long n = dayNumber({1899, 12, 25}); n < dayNumber({2101, 1, 10}); n += 17) {
    const Date d = dateOfDay(n);
    ASSERT_TRUE(validDate(d)) << n;
    ASSERT_EQ(dayNumber(d), n);
    ASSERT_EQ(dayNumber(addDays(d, 1)), n + 1);
  }
}

TEST(Date, MonthsKeepTheDayOrTakeTheMonthsLast) {
  struct Case {
    Date from;
    int months;
    Date to;
  } cases[] = {
      {{2024, 1, 31}, 1, {2024, 2, 29}}, {{2023, 1, 31}, 1, {2023, 2, 28}}, {{2024, 8, 15}, 6, {2025, 2, 15}},
      {{2024, 12, 31}, 12, {2025, 12, 31}}, {{2024, 3, 31}, -1, {2024, 2, 29}}, {{2024, 1, 10}, -13, {2022, 12, 10}},
  };
  for (const Case& c : cases) EXPECT_EQ(addMonths(c.from, c.months), c.to) << isoText(c.from) << " + " << c.months;
}

// Cut to the record's 8 characters, 01-02-2027 would name 2 January 2020.
TEST(Date, ATypedFourDigitYearKeepsItsYearInEightCharacters) {
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"01-02-2027", "01-02-27"}, {"12/31/1999", "12/31/99"}, {"1-2-2027", "1-2-2027"},   {"1/2/2027", "1/2/2027"},
      {"2027-01-02", "01-02-27"}, {"1-2/2027", "1-2/2027"},   {"01-2-2027", "01-02-27"},  {"02-29-2024", "02-29-24"},
      // Not a day, or no four-digit year: as typed, for the record to cut.
      {"02-29-2027", "02-29-2027"}, {"13-01-2027", "13-01-2027"}, {"01-02/2027", "01-02/2027"},
      {"2027/01/02", "2027/01/02"}, {"yesterday!", "yesterday!"}, {"01-02-20270", "01-02-20270"},
      {"001-02-2027", "001-02-2027"}, {"01.02.2027", "01.02.2027"}, {"", ""}, {"03-07-85", "03-07-85"},
  };
  for (const Case& c : cases) EXPECT_EQ(typedDateText(c.typed), c.kept) << c.typed;
}

}  // namespace
}  // namespace tanvel
