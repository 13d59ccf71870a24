// fuel.txt: the lines that read, those refused with their line, the lines written and
// read back, the lines added keeping the rest, and when a line still applies.
#include "data/FuelFile.h"

#include <gtest/gtest.h>

#include <charconv>
#include <random>

#include "support/DataFiles.h"

namespace tanvel {
namespace {

using test::recordBytes;

// Checks the text form of fuel fills in both directions: parseFuel turns a whole file into fills
// or one error, fuelLine and withFills turn fills back into text, and fillHolds ties a fill to a
// log record. The reading tests look at the error first, since a refused file comes back without
// fills. Numbers must survive the trip exactly, so volumes and prices are compared for equality
// and not for nearness.
TEST(FuelFile, LinesThatReadAndComeBackTheSame) {
  // Covers what a hand-edited file may contain: a byte order mark, a comment, an empty line, mixed
  // line ends, indentation and a trailing blank.
  const std::string text =
      "\xEF\xBB\xBF# mine\r\n"
      "\n"
      "1 12 2026-03-04 45210 11.2 gal full\r\n"
      "  3 7 2026-03-20 45400.5 4 L partial missed price 1.859 grade Super 95 \n"
      "15 32767 2026-12-31 0 0.25 imp-gal full price 0\n";
  const FuelReading reading = parseFuel(text);
  ASSERT_EQ(reading.error, "");
  ASSERT_EQ(reading.fills.size(), 3u);
  const FillLine& partial = reading.fills[1];
  EXPECT_EQ(partial.line, 4);
  EXPECT_EQ(partial.log, 3);
  EXPECT_EQ(partial.record, 7);
  EXPECT_EQ(partial.date, (Date{2026, 3, 20}));
  EXPECT_EQ(partial.mileage, 45400.5f);
  EXPECT_EQ(partial.volume, 4);
  EXPECT_EQ(partial.unit, VolumeUnit::litres);
  EXPECT_TRUE(partial.partial);
  EXPECT_TRUE(partial.missedBefore);
  EXPECT_EQ(partial.price, 1.859);
  EXPECT_EQ(partial.grade, "Super 95");
  EXPECT_FALSE(reading.fills[0].partial || reading.fills[0].missedBefore || reading.fills[0].price);

  // Indentation and trailing blanks are gone from the written form. "price 0" has to stay, because
  // a price of zero is not the same as no price.
  const std::string lines[] = {"1 12 2026-03-04 45210 11.2 gal full",
                               "3 7 2026-03-20 45400.5 4 L partial missed price 1.859 grade Super 95",
                               "15 32767 2026-12-31 0 0.25 imp-gal full price 0"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fuelLine(reading.fills[i]), lines[i]);
    FillLine back = parseFuel(lines[i]).fills.at(0);
    back.line = reading.fills[i].line;
    EXPECT_EQ(back, reading.fills[i]);
  }
}

// The error gives the file, the line and usually the offending word; a word that is missing is
// quoted as "". Numbers are plain digits with an optional fraction, so "1e3" and "11." are
// refused, and a date must exist in the calendar, not just have the right shape. The optional
// parts have a fixed order, so "missed" after a price is an error.
TEST(FuelFile, LinesThatAreRefused) {
  struct Case {
    std::string text, error;
  } cases[] = {
      {"1 12 2026-03-04 45210 11.2 gal", "fuel.txt:1: a fill is: log record date mileage volume unit full|partial (and "
                                         "missed, price P, grade TEXT)"},
      {"# a\n0 12 2026-03-04 45210 11.2 gal full", "fuel.txt:2: \"0\" is no log number (1 to 999)"},
      {"1 32768 2026-03-04 45210 11.2 gal full", "fuel.txt:1: \"32768\" is no record number (1 to 32767)"},
      {"1 12 03-04-26 45210 11.2 gal full", "fuel.txt:1: \"03-04-26\" is no date (YYYY-MM-DD)"},
      {"1 12 2026-02-30 45210 11.2 gal full", "fuel.txt:1: \"2026-02-30\" is no date (YYYY-MM-DD)"},
      {"1 12 2026-03-04 45,210 11.2 gal full", "fuel.txt:1: \"45,210\" is no mileage"},
      {"1 12 2026-03-04 45210 0 gal full", "fuel.txt:1: \"0\" is no volume (a number above 0)"},
      {"1 12 2026-03-04 45210 -1 gal full", "fuel.txt:1: \"-1\" is no volume (a number above 0)"},
      {"1 12 2026-03-04 45210 1e3 gal full", "fuel.txt:1: \"1e3\" is no volume (a number above 0)"},
      {"1 12 2026-03-04 45210 11. gal full", "fuel.txt:1: \"11.\" is no volume (a number above 0)"},
      {"1 12 2026-03-04 45210 11.2 litre full", "fuel.txt:1: \"litre\" is no unit of volume (gal, imp-gal or L)"},
      {"1 12 2026-03-04 45210 11.2 gal half", "fuel.txt:1: \"half\" is neither full nor partial"},
      {"1 12 2026-03-04 45210 11.2 gal full price", "fuel.txt:1: \"\" is no price"},
      {"1 12 2026-03-04 45210 11.2 gal full price 3 missed",
       "fuel.txt:1: \"missed\" is none of missed, price P, grade TEXT (in that order)"},
      {"1 12 2026-03-04 45210 11.2 gal full grade  ", "fuel.txt:1: grade names no grade"},
      {"1 12 2026-03-04 45210 11.2 gal full grade a\x01z", "fuel.txt:1: a grade cannot hold a control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FuelReading reading = parseFuel(c.text);
    EXPECT_EQ(reading.error, c.error);
    EXPECT_TRUE(reading.fills.empty());
  }
}

// An empty file gets a heading comment before the first fill. An existing file keeps its text, has
// its last line ended if need be, and the new line takes over its line ends, here \r\n.
TEST(FuelFile, FillsAddedAtTheEndKeepEveryLine) {
  FillLine fill;
  fill.log = 2;
  fill.record = 5;
  fill.date = {2027, 1, 2};
  fill.mileage = 1234;
  fill.volume = 40.12;
  fill.unit = VolumeUnit::litres;
  const std::string added = withFills("", {fill});
  EXPECT_EQ(added.substr(0, 2), "# ");
  // Everything after the first line end is compared, so the heading has to be exactly one line.
  // The fill is written as full because partial was never set.
  EXPECT_EQ(added.substr(added.find('\n') + 1), "2 5 2027-01-02 1234 40.12 L full\n");
  EXPECT_EQ(parseFuel(added).fills.at(0).volume, 40.12);
  EXPECT_EQ(withFills("# x\r\n1 1 2026-01-01 5 1 gal full", {fill}),
            "# x\r\n1 1 2026-01-01 5 1 gal full\r\n2 5 2027-01-02 1234 40.12 L full\r\n");
  EXPECT_EQ(fillProblem(fill), "");
  // A line end inside a grade would split the fill over two lines of the file, so fillProblem has
  // to report it.
  fill.grade = "Super\n";
  EXPECT_EQ(fillProblem(fill), "a grade cannot hold a control character");
}

TEST(FuelFile, ALineAppliesWhileItsRecordHoldsItsDateAndMileage) {
  FillLine fill;
  fill.date = {2026, 3, 4};
  fill.mileage = 45210.5f;
  // Builds a record from raw bytes as a log file stores it. recordBytes must supply at least
  // LogRecord::size bytes, as that many are copied without a check.
  const auto record = [](float mileage, std::string_view date) {
    LogRecord r;
    std::copy_n(recordBytes(mileage, date, "Fuel", 40).data(), LogRecord::size, r.bytes.data());
    return r;
  };
  // The last argument is the current year, which settles the century of a two-digit year: "26" is
  // 2026 when asked in 2027 but 1926 when asked in 2025. Mileage must match exactly, so 45210 does
  // not stand for 45210.5.
  EXPECT_TRUE(fillHolds(fill, record(45210.5f, "03-04-26"), 2027));
  EXPECT_TRUE(fillHolds(fill, record(45210.5f, "3/4/26"), 2027)) << "the same day written otherwise";
  EXPECT_FALSE(fillHolds(fill, record(45210, "03-04-26"), 2027));
  EXPECT_FALSE(fillHolds(fill, record(45210.5f, "03-05-26"), 2027));
  EXPECT_FALSE(fillHolds(fill, record(45210.5f, "03-04-26"), 2025)) << "1926 before the year 26 came";
  EXPECT_FALSE(fillHolds(fill, LogRecord{}, 2027));
}

// Volumes and prices read as the nearest double to their digits, whatever their length:
// the short ones a file holds by the thousand take a quicker way than the long ones.
TEST(FuelFile, NumbersReadAsTheNearestDouble) {
  // The fixed seed and plain remainders give the same texts with every standard library; the
  // library's distributions would not promise that.
  std::mt19937 random(35);
  std::vector<std::string> texts = {"0.1", "0.3", "2.675", "5.025", "123456789012345", "1234567890123456",
                                    "0.000000000000001", "999999.999999999", "0.30000000000000004"};
  for (int n = 0; n < 2000; ++n) {
    std::string digits = std::to_string(random() % 1000000);
    // Up to 16 places after as many as six digits gives 22 digits, more than a double can tell
    // apart, so both the short and the long way of reading are reached.
    const int places = static_cast<int>(random() % 17);
    std::string part;
    for (int i = 0; i < places; ++i) part += static_cast<char>('0' + random() % 10);
    // With no places the point is left out too, as a number ending in a point is refused.
    texts.push_back(part.empty() ? digits : digits + "." + part);
  }
  for (const std::string& text : texts) {
    double expected = 0;
    // from_chars is the yardstick, since the standard requires it to give the double closest to
    // the text.
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const FuelReading reading = parseFuel("1 1 2026-01-01 0 " + text + " gal full price " + text + "\n");
    // A volume of zero, or of a million and more, must be refused, so there is no value to
    // compare.
    if (expected >= 1e6 || expected <= 0) {
      EXPECT_NE(reading.error, "") << text;
      continue;
    }
    ASSERT_EQ(reading.error, "") << text;
    EXPECT_EQ(reading.fills[0].volume, expected) << text;
    EXPECT_EQ(reading.fills[0].price, expected) << text;
  }
}

}  // namespace
}  // namespace tanvel
