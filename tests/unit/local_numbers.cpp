// Numbers and amounts as a locale writes them, and the command line's fixed form of an
// amount with its currency.
#include "core/LocalNumbers.h"

#include <gtest/gtest.h>

namespace tanvel {
namespace {

// As glibc's de_DE.UTF-8 and en_GB.UTF-8 give them.
NumberConventions german() {
  NumberConventions c;
  c.decimalPoint = ",";
  c.thousandsSeparator = ".";
  c.grouping = "\3\3";
  c.moneyDecimalPoint = ",";
  c.moneyThousandsSeparator = ".";
  c.moneyGrouping = "\3\3";
  c.symbolBefore = false;
  c.blankBetween = true;
  return c;
}

NumberConventions british() {
  NumberConventions c;
  c.thousandsSeparator = ",";
  c.grouping = "\3\3";
  c.moneyThousandsSeparator = ",";
  c.moneyGrouping = "\3\3";
  c.symbolBefore = true;
  return c;
}

TEST(LocalNumbers, NumbersAndAmountsInALocalesForm) {
  const struct {
    std::string fixed;
    std::string german, british, fixedForm;
  } numbers[] = {
      {"1234.50", "1.234,50", "1,234.50", "1234.50"},
      {"-1234567", "-1.234.567", "-1,234,567", "-1234567"},
      {"999", "999", "999", "999"},
      {"0.044", "0,044", "0.044", "0.044"},
      {"1.2E+07", "1.2E+07", "1.2E+07", "1.2E+07"},  // not a plain decimal: as it is
      {"none", "none", "none", "none"},
  };
  for (const auto& n : numbers) {
    EXPECT_EQ(localNumber(n.fixed, german()), n.german);
    EXPECT_EQ(localNumber(n.fixed, british()), n.british);
    EXPECT_EQ(localNumber(n.fixed, NumberConventions{}), n.fixedForm);
  }
  // An Indian grouping: three, then twos.
  NumberConventions indian = british();
  indian.grouping = "\3\2";
  EXPECT_EQ(localNumber("12345678.5", indian), "1,23,45,678.5");

  EXPECT_EQ(localAmount("1234.50", "\u20AC", german()), "1.234,50 \u20AC");
  EXPECT_EQ(localAmount("1234.50", "\u00A3", british()), "\u00A31,234.50");
  EXPECT_EQ(localAmount("-5.00", "\u00A3", british()), "-\u00A35.00");
  EXPECT_EQ(localAmount("1234.50", "$", british(), false), "$1,234.50") << "a locale that places money places the dollar too";
}

TEST(LocalNumbers, TheFixedFormOfAnAmount) {
  const struct {
    std::string currency, shown;
  } cases[] = {
      {"$", "1234.50"},  // a dollar amount bare, as the screens show it
      {"USD", "1234.50"},
      {"EUR", "\u20AC1234.50"},
      {"\u00A3", "\u00A31234.50"},
      {"CAD", "CA$1234.50"},
      {"CHF", "1234.50 CHF"},
      {"PLN", "1234.50 z\u0142"},
      {"kr", "1234.50 kr"},
  };
  for (const auto& c : cases) {
    LogUnits units;
    units.currency = c.currency;
    EXPECT_EQ(fixedAmount("1234.50", units), c.shown) << c.currency;
  }
}

}  // namespace
}  // namespace tanvel
