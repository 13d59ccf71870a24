// The number formats: plain numbers, masks, entry readings.
#include "console/Format.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/Expect.h"

namespace tanvel {
namespace {

TEST(PlainNumber, WritesSignPositionAndUpToSevenDigits) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0, " 0"},          {7, " 7"},           {-7, "-7"},
      {12.5f, " 12.5"},   {0.25f, " .25"},      {-0.5f, "-.5"},
      {1234567, " 1234567"}, {12345678, " 1.234568E+07"}, {10000000, " 1E+07"},
      {0.0000001f, " .0000001"}, {0.00000001f, " 1E-08"}, {1.0f / 3, " .3333333"},
      {-3, "-3"},         {53, " 53"},         {5, " 5"},
      {100, " 100"},      {0.1f, " .1"},       {9999999.0f, " 9999999"},
      {99999992.0f, " 9.999999E+07"}, {99999999.0f, " 1E+08"}, {0.00000015f, " 1.5E-07"}, {-1e20f, "-1E+20"},
      {1.70141173e38f, " 1.701412E+38"}, {150.5f, " 150.5"}, {2000, " 2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(plainNumber(c.value), c.text);
  }
}

TEST(FormatMask, FollowsTheMaskTable) {
  struct Case {
    const char* mask;
    float value;
    const char* text;
  } cases[] = {
      {"####", 7, "   7"},
      {"####", 2.5f, "   3"},
      {"####", 0, "   0"},
      {"####", -5, "  -5"},
      {"####", 9999, "9999"},
      {"####", 12345, "%12345"},
      {"####", 123456789.0f, "% 123E+06"},
      {"######", 12345, " 12345"},
      {"######", 0, "     0"},
      {"######", 1234567, "%1234567"},
      {"######", 12000.4f, " 12000"},
      {"###.##", 12.5f, " 12.50"},
      {"###.##", 0.5f, "  0.50"},
      {"###.##", 0, "  0.00"},
      {"###.##", -12.5f, "-12.50"},
      {"###.##", -0.5f, " -0.50"},
      {"###.##", 999.99f, "999.99"},
      {"###.##", 999.995f, "%1000.00"},
      // Taken to 8 significant digits first: 0.015f is 0.01499999966.. and rounds up.
      {"###.##", 0.015f, "  0.02"},
      {"#####.##", 1234.5f, " 1234.50"},
      {"#####.##", 0, "    0.00"},
      {"#####.##", 100000, "%100000.00"},
      {"$$#####.##", 120.5f, "   $120.50"},
      {"$$#####.##", 0, "     $0.00"},
      {"$$#####.##", -12.5f, "   -$12.50"},
      {"$$#####.##", 1000000, "%$1000000.00"},
      {"##", 5, " 5"},
      {"##", 10, "10"},
      {"##", 2.4f, " 2"},
      {"##", 2.5f, " 3"},
      // Beyond four extra positions: the exponent form in the mask's own width.
      {"###.##", 1e9f, "% 10.00E+08"},
      {"####", -123456789.0f, "%-123E+06"},
      {"$$#####.##", 1e12f, "% $10000.00E+08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " " + c.text);
    EXPECT_EQ(formatMask(c.mask, c.value), c.text);
  }
}

TEST(FormatMask, RefusesMasksWithoutFieldOrTooWide) {
  EXPECT_FAILURE(5, formatMask("", 1));
  EXPECT_FAILURE(5, formatMask("abc", 1));
  EXPECT_FAILURE(5, formatMask(std::string(25, '#'), 1));
  EXPECT_EQ(formatMask(std::string(24, '#'), 1).size(), 24u);
}

TEST(DecimalPlaces, RoundsAsTheMasksWithoutAField) {
  struct Case {
    float value;
    int places;
    const char* text;
  } cases[] = {
      {0, 2, "0.00"},           {12.5f, 2, "12.50"},     {0.015f, 2, "0.02"},
      {2.675f, 2, "2.68"},      {-0.5f, 2, "-0.50"},     {-0.001f, 2, "-0.00"},
      {999.995f, 2, "1000.00"}, {2.5f, 0, "3"},          {-2.5f, 0, "-3"},
      {0.0734f, 3, "0.073"},    {1e9f, 2, "1000000000.00"},
      {1.70141173e38f, 0, "170141170000000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(decimalPlaces(c.value, c.places), c.text);
  }
  // Wherever a mask's field holds the value, the two agree.
  for (float value : {0.0f, 0.005f, 1.005f, 12.345f, -12.345f, 281.445f, 99999.99f, 4321.5f}) {
    SCOPED_TRACE(value);
    std::string masked = formatMask("##########.##", value);
    EXPECT_EQ(decimalPlaces(value, 2), masked.substr(masked.find_first_not_of(' ')));
  }
}

TEST(FormatTextMask, CutsOrFillsToTheMaskWidth) {
  EXPECT_EQ(formatTextMask("\\      \\", "abc"), "abc     ");
  EXPECT_EQ(formatTextMask("\\      \\", "12-25-85"), "12-25-85");
  EXPECT_EQ(formatTextMask("\\      \\", "123456789"), "12345678");
  std::string mask29 = "\\" + std::string(27, ' ') + "\\";
  EXPECT_EQ(formatTextMask(mask29, "Oil change").size(), 29u);
  EXPECT_FAILURE(5, formatTextMask("\\", "x"));
}

TEST(WholeNumber, RoundsHalvesAwayFromZeroWithinRange) {
  struct Case {
    float value;
    int whole;
  } cases[] = {{2.5f, 3}, {-2.5f, -3}, {0.5f, 1}, {0.49f, 0}, {-0.49f, 0}, {1.4999999f, 1},
               {32767.4f, 32767}, {-32768.4f, -32768}, {-32768, -32768}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(wholeNumber(c.value), c.whole);
  }
  EXPECT_FAILURE(6, wholeNumber(32767.5f));
  EXPECT_FAILURE(6, wholeNumber(-32768.5f));
  EXPECT_FAILURE(6, wholeNumber(40000));
  EXPECT_FAILURE(6, wholeNumber(NAN));
}

TEST(ReadNumber, AcceptsWhatNumberEntryReads) {
  struct Case {
    const char* line;
    float value;
  } cases[] = {
      {"1 000", 1000},  {"", 0},          {"   ", 0},        {"-", 0},
      {"+", 0},         {"12", 12},       {" -12.5 ", -12.5f}, {"1E3", 1000},
      {"1e-2", 0.01f},  {"2D2", 200},     {"1.5E+3", 1500},  {".5", 0.5f},
      {"5.", 5},        {"12%", 12},      {"12#", 12},       {"12!", 12},
      {"12 % ", 12},    {"&HFF", 255},    {"&h1f", 31},      {"&O17", 15},
      {"1\t2", 12},     {"1\n2", 12},     {"1E", 1},         {"0.1", 0.1f},
      {"1.7E38", 1.7e38f}, {"-0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    NumberReading reading = readNumber(c.line);
    EXPECT_EQ(reading.status, NumberReading::ok);
    EXPECT_EQ(reading.value, c.value);
  }
}

TEST(ReadNumber, RefusesOtherLinesAndReportsOverflow) {
  for (const char* line : {"12a", "1,000", "1.2.3", "abc", "12%%", "12 x", "&", "&X1", "$5", "1e5e"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(readNumber(line).status, NumberReading::refused);
  }
  for (const char* line : {"1E39", "-1E39", "2E38", "1E99999"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(readNumber(line).status, NumberReading::overflow);
  }
}

TEST(NumberValue, ReadsTheNumberTheTextBeginsWith) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {{"85", 85}, {"05", 5}, {"5 ", 5}, {"  ", 0},
               {"-8", -8}, {"ab", 0}, {"12abc", 12}, {"1-", 1}, {" 7x", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(numberValue(c.text), c.value);
  }
  EXPECT_EQ(numberValue(std::string_view("\0\0", 2)), 0);
}

TEST(ReadTextItem, TakesOneItem) {
  struct Case {
    const char* line;
    const char* item;
  } cases[] = {
      {"Oil change", "Oil change"},
      {"   Oil   ", "Oil"},
      {"\"Oil, filter\"", "Oil, filter"},
      {"  \"  spaced  \"  ", "  spaced  "},
      {"\"unclosed, to the end", "unclosed, to the end"},
      {"", ""},
      {"\t tabbed", "tabbed"},
      {"a\"b", "a\"b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<std::string> item = readTextItem(c.line);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(*item, c.item);
  }
  for (const char* line : {"Oil, filter", "a,", ",", "\"quoted\" tail"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(readTextItem(line).has_value());
  }
}

}  // namespace
}  // namespace tanvel
