// Numbers and amounts as a reader's locale writes them, for documents people read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/LogUnits.h"

// Numbers and amounts as a reader's locale writes them (its LC_NUMERIC and LC_MONETARY,
// which platform/ reads): for documents people read. Files and other programs get the
// fixed form, a "." decimal mark and no grouping.
namespace tanvel {

struct NumberConventions {
  std::string decimalPoint = ".";
  std::string thousandsSeparator;  // none
  std::string grouping;            // the sizes of the groups from the right, a byte each, as nl_langinfo gives them
  std::string moneyDecimalPoint = ".";
  std::string moneyThousandsSeparator;
  std::string moneyGrouping;
  // Where the currency symbol goes, and whether a blank stands between it and the
  // amount; none for a locale that says nothing of money (C and POSIX).
  std::optional<bool> symbolBefore;
  bool blankBetween = false;

  friend bool operator==(const NumberConventions&, const NumberConventions&) = default;
};

// A number in the fixed form ("-12345.5") in the locale's form ("-12.345,5"); a text of
// any other shape (an exponent, "none") as it is.
std::string localNumber(std::string_view fixed, const NumberConventions& conventions);

// An amount in the fixed form with its currency's symbol, as the locale places it
// ("1.234,50 €", "£1,234.50"). Where the locale says nothing of money, the fixed form:
// a symbol before the amount ("€1234.50", "CA$5.00"), a code or a word of letters after
// it and a blank ("1234.50 CHF"), and no symbol at all for the dollar of a log whose
// currency nobody set, as the screens show amounts (`currencySet` false).
std::string localAmount(std::string_view fixed, std::string_view symbol, const NumberConventions& conventions,
                        bool currencySet = true);

// An amount of a log in the command line's fixed form: "€1234.50", "1234.50 CHF", and a
// dollar amount bare, as the screens show it.
std::string fixedAmount(std::string_view fixed, const LogUnits& units);

}  // namespace tanvel
