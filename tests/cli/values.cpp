// The numbers, dates and texts of the CSV and JSON files, as tables.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Date.h"
#include "cli/Json.h"
#include "cli/DateFormat.h"
#include "cli/Numbers.h"
#include "platform/Utf8.h"
#include "support/Harness.h"

namespace tanvel {
namespace {

// A record's JSON as a value for a document and as the line the export streams: one
// shape, the same numbers.
TEST(Values, ARecordHasOneJsonShape) {
  const std::string records[] = {
      test::recordBytes(12500, "6/30/198", "Tires, \"front\"", 240),
      test::recordBytes(1e20f, "01-01-27", "Wax \x01", 0.1f),
      test::recordBytes(9.9e-5f, "12-31-26", "", 1e15f),
  };
  for (const std::string& bytes : records) {
    const NumberedRecord record{7, test::recordOf(bytes, 1)};
    SCOPED_TRACE(bytes.substr(4, 8));
    const Json tree = recordJson(record, 2026);
    std::string line;
    appendRecordJson(line, record, 2026);
    EXPECT_EQ(Json::parse(line), tree) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    std::vector<std::string> keys;
    for (const auto& member : tree.items()) keys.push_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"record", "date", "storedDate", "mileage", "service", "storedService",
                                              "cost"}));
  }
}

// A log's members likewise; its number is the digits that name the record file.
TEST(Values, ALogHasOneJsonShape) {
  struct Case {
    std::string slot;
    Json number;
    Json lastEntry;
  };
  const Case cases[] = {
      {test::slotBytes(3, "Blue van", "03-07-1985"), 3, "1985-03-07"},
      {test::slotBytes(12, "Citro\x89n", "new log"), 12, nullptr},
      {"x?y" + test::padded("", 55) + "12-31-2026", nullptr, "2026-12-31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot.substr(0, 3));
    DirectoryEntry entry;
    std::copy(c.slot.begin(), c.slot.end(), entry.bytes.begin());
    const Json tree = logJson(7, entry, 2026);
    std::string lines = "{\n";
    appendLogMembers(lines, 7, entry, 2026, "  ");
    lines += "  \"end\": 0\n}";
    Json parsed = Json::parse(lines);
    parsed.erase("end");
    EXPECT_EQ(parsed, tree) << lines;
    EXPECT_EQ(tree["number"], c.number);
    EXPECT_EQ(tree["storedNumber"], c.slot.substr(0, 3));
    EXPECT_EQ(tree["lastEntry"], c.lastEntry);
  }
}

TEST(Values, NumbersAreTheShortestDecimalThatReadsBack) {
  const std::pair<float, const char*> cases[] = {
      {0, "0"},           {19.95f, "19.95"},       {-19.95f, "-19.95"},   {45000, "45000"},
      {0.1f, "0.1"},      {1e-4f, "0.0001"},       {9.9e-5f, "9.9e-05"},  {16777216, "16777216"},
      {1e15f, "999999986991104"}, {1e16f, "1e+16"}, {1.7014117e38f, "1.7014117e+38"},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(decimalText(value), text);
    const DecimalReading back = readDecimal(text, false);
    ASSERT_TRUE(back.value);
    EXPECT_EQ(*back.value, value);
  }
}

TEST(Values, ReadsPlainDecimalsAndWithLenientCurrencyAndThousands) {
  struct Case {
    const char* text;
    bool lenient;
    float value;  // NAN: refused
  };
  const Case cases[] = {
      {"12.5", false, 12.5f},   {"+12.5", false, 12.5f},     {"-.5", false, -0.5f},    {"7.", false, 7},
      {"1e3", false, 1000},     {"1,234", false, NAN},       {"1,234", true, 1234},    {"1,234,567.5", true, 1234567.5f},
      {"12,34", true, NAN},     {"1234,567", true, NAN},     {",123", true, NAN},      {"$5", false, NAN},
      {"$5", true, 5},          {"-$5", true, -5},           {"$-5", true, -5},        {"\xC2\xA3" "5", true, 5},
      {"5$", true, NAN},        {"0x10", false, NAN},        {"nan", false, NAN},      {"1e", false, NAN},
      {".", false, NAN},        {"1 000", false, NAN},       {"1.7014118e38", false, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.lenient ? " lenient" : ""));
    const DecimalReading reading = readDecimal(c.text, c.lenient);
    if (std::isnan(c.value)) {
      EXPECT_FALSE(reading.value);
      EXPECT_FALSE(reading.problem.empty());
    } else {
      ASSERT_TRUE(reading.value) << reading.problem;
      EXPECT_EQ(*reading.value, c.value);
    }
  }
}

// The forms the import's rules name: "," as the decimal mark with "." between thousands
// unless another is named, a blank (a no-break one too) between thousands, a currency
// sign before or after with or without a blank.
TEST(Values, ReadsNumbersInTheFormsOfOtherLocales) {
  const NumberForm german{',', ".", true, true}, french{',', " ", true, true}, us{'.', ",", true, true},
      none{',', "", false, false};
  struct Case {
    const char* text;
    const NumberForm& form;
    float value;  // NAN: refused
  };
  const Case cases[] = {
      {"1.234,50 \xE2\x82\xAC", german, 1234.5f}, {"39,95\xE2\x82\xAC", german, 39.95f},
      {"\xE2\x82\xAC 39,95", german, 39.95f},      {"-1.234,50 \xE2\x82\xAC", german, -1234.5f},
      {"39,95\xC2\xA0\xE2\x82\xAC", german, 39.95f}, {"1.234.567", german, 1234567},
      {"1,234.50", german, NAN},                    {"12.5", german, NAN},
      {"1 234,50", french, 1234.5f},                {"1\xE2\x80\xAF" "234,50", french, 1234.5f},
      {"$1,234.50", us, 1234.5f},                   {"1,234.50 $", us, 1234.5f},
      {"\xC2\xA3" "19.99", us, 19.99f},            {"12,34", us, NAN},
      {"39,95", none, 39.95f},                      {"1.234,50", none, NAN},
      {"39,95 \xE2\x82\xAC", none, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const DecimalReading reading = readNumber(c.text, c.form);
    if (std::isnan(c.value)) {
      EXPECT_FALSE(reading.value);
    } else {
      ASSERT_TRUE(reading.value) << reading.problem;
      EXPECT_EQ(*reading.value, c.value);
    }
  }
}

TEST(Values, ReadsDatesInTheFormsTheRulesName) {
  struct Case {
    const char* text;
    const char* format;
    const char* iso;  // "": none
  };
  const Case cases[] = {
      {"1/15/2024", "%m/%d/%Y", "2024-01-15"},  {"01/05/2024", "%m/%d/%Y", "2024-01-05"},
      {"15/01/2024", "%m/%d/%Y", ""},           {"15/01/2024", "%d/%m/%Y", "2024-01-15"},
      {"2.3.2024", "%d.%m.%Y", "2024-03-02"},   {"2024-01-15", "%Y-%m-%d", "2024-01-15"},
      {"2024-1-5", "%Y-%m-%d", "2024-01-05"},   {"2024-01-15 08:30", "%Y-%m-%d", "2024-01-15"},
      {"2024-01-15T08:30:00", "%Y-%m-%d", "2024-01-15"}, {"2024-01-15x", "%Y-%m-%d", ""},
      {"29.02.2023", "%d.%m.%Y", ""},           {"15.01.24", "%d.%m.%y", "2024-01-15"},
      {"15.01.27", "%d.%m.%y", "1927-01-15"},   {"15.01.024", "%d.%m.%Y", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " as " + c.format);
    const std::optional<Date> date = readDateAs(c.text, c.format, 2026);
    EXPECT_EQ(date ? isoText(*date) : "", c.iso);
  }
  EXPECT_EQ(dateFormatProblem("%d.%m.%Y"), "");
  EXPECT_EQ(dateFormatProblem("%d.%d.%Y"),
            "a date format names the day (%d), the month (%m) and the year (%Y or %y) once each");
  EXPECT_EQ(dateFormatProblem("%d/%m/%Q"), "%Q is none of %d, %m, %Y, %y");
}

TEST(Values, StoredDatesReadAsMonthDayYear) {
  const std::pair<const char*, const char*> cases[] = {
      {"01-15-85", "1985-01-15"}, {"1/5/85  ", "1985-01-05"}, {"12-31-26", "2026-12-31"}, {"01-01-27", "1927-01-01"},
      {"1-5-2030", "2030-01-05"}, {"2-29-24 ", "2024-02-29"}, {"2-29-23 ", ""},           {"02-29-00", "2000-02-29"},
      {"13-01-85", ""},           {"1-5/85  ", ""},           {" 1-5-85 ", ""},           {"1-5-185 ", ""},
      {"01.15.85", ""},           {"spring  ", ""},           {"        ", ""},
  };
  for (const auto& [stored, iso] : cases) {
    SCOPED_TRACE(stored);
    const auto date = monthDayYear(stored, 2026);
    EXPECT_EQ(date ? isoText(*date) : "", iso);
  }
  EXPECT_EQ(storedDateText(*isoDate("2024-03-07")), "03-07-24");
  EXPECT_FALSE(isoDate("2024-3-07"));
  EXPECT_FALSE(isoDate("2023-02-29"));
}

TEST(Values, TextsGoBetweenCodePage437AndUtf8) {
  EXPECT_EQ(fieldText(std::string("Citro\x89n\x01\x0D\x7F\xFF\0  ", 13)), "Citro\xC3\xABn\xE2\x98\xBA\xE2\x99\xAA\xE2\x8C\x82\xC2\xA0");
  EXPECT_EQ(storedTextOfUtf8("Citro\xC3\xABn\xE2\x98\xBA\r  ").bytes, "Citro\x89n\x01\r");
  EXPECT_EQ(storedTextOfUtf8("\xCE\xB2").bytes, "\xE1");  // Greek beta: the byte of sharp s
  EXPECT_EQ(storedTextOfUtf8("\xED\xA0\x80").problem, "not valid UTF-8");  // a surrogate
  EXPECT_EQ(storedTextOfUtf8("\xC0\xAF").problem, "not valid UTF-8");      // an overlong slash
  EXPECT_EQ(storedTextOfUtf8("\xE2\x82\xAC").problem, "\"\xE2\x82\xAC\" (U+20AC) is not in code page 437");
}

}  // namespace
}  // namespace tanvel
