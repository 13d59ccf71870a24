// The numbers and dates of the files the import reads, in the forms its rules name, and
// the shortest decimal they read back from.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Date.h"
#include "import/DateFormat.h"
#include "import/Numbers.h"

namespace tanvel {
namespace {

// Runs each value both ways: decimalText writes it and readDecimal must give back the very same
// float. The table also pins where the notation changes: 0.0001 is written out and 9.9e-05 is not,
// 1e15f is written in full as the integer the float really holds, and 1e16f takes an exponent.
TEST(ImportForms, NumbersAreTheShortestDecimalThatReadsBack) {
  const std::pair<float, const char*> cases[] = {
      {0, "0"},           {19.95f, "19.95"},       {-19.95f, "-19.95"},   {45000, "45000"},
      {0.1f, "0.1"},      {1e-4f, "0.0001"},       {9.9e-5f, "9.9e-05"},  {16777216, "16777216"},
      {1e15f, "999999986991104"}, {1e16f, "1e+16"}, {1.7014117e38f, "1.7014117e+38"},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(decimalText(value), text);
    const DecimalReading back = readDecimal(text, false);
    // An assertion that stops the test, since the next line dereferences the optional.
    ASSERT_TRUE(back.value);
    EXPECT_EQ(*back.value, value);
  }
}

// Whole numbers and whole cents take a short way; it must give what the shortest
// round-trip conversion gives, up to and past the bounds where it stops.
TEST(ImportForms, WholeNumbersAndCentsAreWrittenAsTheShortestConversionWritesThem) {
  // The reference is std::to_chars without a precision, which gives the fewest digits that read
  // back. The fixed format keeps it from choosing an exponent where that is shorter, as in 1e+05.
  // It writes no terminating null, so the string ends at the returned pointer.
  const auto shortest = [](float value) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed).ptr);
  };
  // Values on both sides of 65536 and of 2^24, where floats stop holding every whole number
  // (16777217 has no float of its own), and some that are no whole cents, such as 0.015625.
  std::vector<float> values = {-0.0f, 0.01f, 0.05f, 0.1f, 0.99f, 1.005f, 65535.99f, 65536.01f, 65536.5f,
                               16777215, 16777216, 16777218, 131072.02f, 0.015625f, 1234.5f};
  // Samples the cents below 65536.00. The stride is no multiple of ten, so the last digits vary:
  // 0.01, 79.20, 158.39.
  for (std::uint32_t cents = 1; cents < 6553600; cents += 7919) values.push_back(static_cast<float>(cents / 100.0));
  for (std::uint32_t whole = 1; whole < (1u << 24); whole += 104729) values.push_back(static_cast<float>(whole));
  for (const float value : values) {
    SCOPED_TRACE(value);
    EXPECT_EQ(decimalText(value), shortest(value));
    // Negating covers the other sign of every value. With -0.0f in the list both zeros are
    // compared, and to_chars writes the negative one as "-0".
    EXPECT_EQ(decimalText(-value), shortest(-value));
  }
}

TEST(ImportForms, ReadsPlainDecimalsAndWithLenientCurrencyAndThousands) {
  struct Case {
    const char* text;
    bool lenient;
    float value;  // NAN: refused
  };
  // Lenient thousands need one to three digits first and then groups of exactly three, so "12,34",
  // "1234,567" and ",123" are refused. A currency sign may only lead, on either side of the minus.
  // The last case rounds to 2^127 and is refused, while the float just below it, 1.7014117e+38,
  // reads back in the first test.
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
    // NAN equals nothing, itself included, so the marker has to be tested with isnan.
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
TEST(ImportForms, ReadsNumbersInTheFormsOfOtherLocales) {
  const NumberForm german{',', ".", true, true}, french{',', " ", true, true}, us{'.', ",", true, true},
      none{',', "", false, false};
  struct Case {
    const char* text;
    const NumberForm& form;
    float value;  // NAN: refused
  };
  // The group mark is never taken for a decimal mark: "12.5" in the German form is refused, not
  // read as 12.5 or 125. An empty group mark allows no grouping, so "1.234,50" fails under the
  // last form.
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

// The product is taken from the texts because a float has already lost the exact half cent: 3.35 *
// 1.5 is 5.025 and must give 5.03. Halves round away from zero, so the negative gives -5.03, and
// rounding happens once: 0.0049999 stays 0.00.
TEST(ImportForms, ACostIsTheProductOfTheDecimalsAsWrittenToTheCent) {
  const struct {
    const char *a, *b, *product;
  } cases[] = {
      {"3.35", "1.5", "5.03"},     {"2.675", "1", "2.68"},   {"3.459", "12.5", "43.24"}, {"-3.35", "1.5", "-5.03"},
      {"0.004", "1", "0.00"},      {"0.005", "1", "0.01"},   {"1e2", "0.015", "1.50"},   {"1.7e+3", "2", "3400.00"},
      {"0", "9.99", "0.00"},          {"1.005", "1000", "1005.00"}, {"0.0049999", "1", "0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " * " + c.b);
    EXPECT_EQ(centsProduct(c.a, c.b), std::optional<std::string>(c.product));
  }
  // The reading also carries its number as plain decimal text, without group marks and with a
  // point, which is a form centsProduct takes.
  EXPECT_EQ(readNumber("1.234,5", NumberForm{',', ".", false, false}).decimal, "1234.5");
  EXPECT_EQ(centsProduct("1234567890123456789", "1"), std::nullopt) << "too many digits to be exact";
}

TEST(ImportForms, ReadsDatesInTheFormsTheRulesName) {
  struct Case {
    const char* text;
    const char* format;
    const char* iso;  // "": none
  };
  // One-digit days and months are accepted, and a time may follow after a blank or a T, but no
  // other tail. A day the calendar lacks, such as 29 February 2023, gives no date, and %Y refuses
  // the three-digit "024".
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
    // The last argument settles the century of a %y year: with 2026, "24" becomes 2024 but "27"
    // becomes 1927.
    const std::optional<Date> date = readDateAs(c.text, c.format, 2026);
    EXPECT_EQ(date ? isoText(*date) : "", c.iso);
  }
  EXPECT_EQ(dateFormatProblem("%d.%m.%Y"), "");
  // The day stands twice and the month is missing; one message covers both.
  EXPECT_EQ(dateFormatProblem("%d.%d.%Y"),
            "a date format names the day (%d), the month (%m) and the year (%Y or %y) once each");
  // This format lacks a year too, but the unknown code is what gets reported.
  EXPECT_EQ(dateFormatProblem("%d/%m/%Q"), "%Q is none of %d, %m, %Y, %y");
}

}  // namespace
}  // namespace tanvel
