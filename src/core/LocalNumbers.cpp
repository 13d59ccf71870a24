// Numbers and amounts grouped and marked as a reader's locale writes them.
#include "core/LocalNumbers.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace tanvel {
namespace {

bool plainDecimal(std::string_view text) {
  std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  std::size_t digits = 0, points = 0;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else if (text[i] == '.' && ++points == 1) {
    } else {
      return false;
    }
  }
  return digits > 0;
}

// The whole part with the separator between its groups.
std::string grouped(std::string_view whole, std::string_view separator, std::string_view grouping) {
  if (separator.empty() || grouping.empty()) return std::string(whole);
  std::string out;
  std::size_t end = whole.size();
  std::size_t g = 0;
  std::vector<std::string_view> groups;
  while (end > 0) {
    const auto size = static_cast<unsigned char>(grouping[std::min(g, grouping.size() - 1)]);
    if (size == 0 || size == CHAR_MAX || size >= end) {
      groups.push_back(whole.substr(0, end));
      break;
    }
    groups.push_back(whole.substr(end - size, size));
    end -= size;
    ++g;
  }
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
    if (!out.empty()) out += separator;
    out += *it;
  }
  return out;
}

std::string localised(std::string_view fixed, std::string_view point, std::string_view separator,
                      std::string_view grouping) {
  const bool negative = !fixed.empty() && fixed[0] == '-';
  if (negative) fixed.remove_prefix(1);
  const auto dot = fixed.find('.');
  std::string out = negative ? "-" : "";
  out += grouped(fixed.substr(0, dot), separator, grouping);
  if (dot != std::string_view::npos) {
    out += point.empty() ? std::string_view(".") : point;
    out += fixed.substr(dot + 1);
  }
  return out;
}

bool lettersOnly(std::string_view symbol) {
  for (char c : symbol) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80)) return false;
  }
  // A symbol of one character outside ASCII (€, £, ¥) goes before; "zł", "Kč" after.
  return symbol.size() > 3 || (!symbol.empty() && static_cast<unsigned char>(symbol[0]) < 0x80);
}

}  // namespace

std::string localNumber(std::string_view fixed, const NumberConventions& c) {
  if (!plainDecimal(fixed)) return std::string(fixed);
  return localised(fixed, c.decimalPoint, c.thousandsSeparator, c.grouping);
}

std::string localAmount(std::string_view fixed, std::string_view symbol, const NumberConventions& c,
                        bool currencySet) {
  if (!plainDecimal(fixed)) return std::string(fixed);
  const bool negative = fixed[0] == '-';
  if (negative) fixed.remove_prefix(1);
  const std::string number = localised(fixed, c.moneyDecimalPoint, c.moneyThousandsSeparator, c.moneyGrouping);
  const std::string sign = negative ? "-" : "";
  if (!c.symbolBefore) {
    if (!currencySet) return sign + number;
    return lettersOnly(symbol) ? sign + number + " " + std::string(symbol) : sign + std::string(symbol) + number;
  }
  const std::string blank = c.blankBetween ? " " : "";
  return *c.symbolBefore ? sign + std::string(symbol) + blank + number : sign + number + blank + std::string(symbol);
}

std::string fixedAmount(std::string_view fixed, const LogUnits& units) {
  const std::string symbol = currencySymbol(units.currency);
  return localAmount(fixed, symbol, NumberConventions{}, symbol != "$");
}

}  // namespace tanvel
