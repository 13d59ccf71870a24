#include "cli/Numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "console/Format.h"

namespace tanvel {
namespace {

// Currency signs a spreadsheet puts before an amount: $, cent, pound, currency, yen,
// and the block of currency symbols U+20A0 to U+20CF (euro among them), as UTF-8.
std::size_t currencySignLength(std::string_view text) {
  if (!text.empty() && text[0] == '$') return 1;
  if (text.size() >= 2 && text[0] == '\xC2' && text[1] >= '\xA2' && text[1] <= '\xA5') return 2;
  if (text.size() >= 3 && text[0] == '\xE2' &&
      ((text[1] == '\x82' && text[2] >= '\xA0') || (text[1] == '\x83' && text[2] <= '\x8F'))) {
    return 3;
  }
  return 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "1,234,567.5" without its commas, when they stand between groups of three digits
// (so a decimal comma, "12,50", is never read as twelve hundred).
std::optional<std::string> withoutGroupCommas(std::string_view text) {
  const std::size_t point = text.find_first_of(".eE");
  const std::string_view whole = text.substr(0, point);
  const std::string_view rest = point == std::string_view::npos ? std::string_view{} : text.substr(point);
  if (rest.find(',') != std::string_view::npos) return std::nullopt;
  std::string digits;
  std::size_t group = 0;
  bool grouped = false;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (whole[i] == ',') {
      if (group == 0 || (grouped && group != 3) || group > 3) return std::nullopt;
      grouped = true;
      group = 0;
      continue;
    }
    digits += whole[i];
    ++group;
  }
  if (grouped && group != 3) return std::nullopt;
  return digits + std::string(rest);
}

// A decimal as the grammar allows it: digits with at most one point, at least one digit,
// then an optional exponent. from_chars would also take "inf", "nan" and hex forms.
bool wellFormed(std::string_view text) {
  std::size_t i = 0, digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i == text.size()) return true;
  if (text[i] != 'e' && text[i] != 'E') return false;
  if (++i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return false;
  }
  return true;
}

}  // namespace

std::string decimalText(float value) {
  char buf[64];
  const float magnitude = std::fabs(value);
  const bool plain = value == 0 || (magnitude >= 1e-4f && magnitude < 1e16f);
  const auto result = plain ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                            : std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

DecimalReading readDecimal(std::string_view text, bool lenient) {
  std::string_view rest = text;
  bool negative = false;
  auto takeSign = [&] {
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
      negative = rest[0] == '-';
      rest.remove_prefix(1);
      return true;
    }
    return false;
  };
  const bool signFirst = takeSign();
  const std::size_t currency = currencySignLength(rest);
  if (currency > 0) {
    if (!lenient) return {std::nullopt, "a currency sign needs --lenient"};
    rest.remove_prefix(currency);
    if (!signFirst) takeSign();
  }
  std::string digits(rest);
  if (rest.find(',') != std::string_view::npos) {
    if (!lenient) return {std::nullopt, "not a plain number (\",\" between thousands needs --lenient)"};
    auto plain = withoutGroupCommas(rest);
    if (!plain) return {std::nullopt, "not a number"};
    digits = *plain;
  }
  if (!wellFormed(digits)) return {std::nullopt, "not a number"};
  float value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  const float magnitude = std::fabs(value);
  // Below 2^-128 the record's format has no value but zero; above largestSingle none at all.
  if (error == std::errc::result_out_of_range || end != digits.data() + digits.size() ||
      magnitude > largestSingle || (magnitude != 0 && magnitude < 0x1p-128f)) {
    return {std::nullopt, "outside what a record holds (about 2.9E-39 to 1.7E+38)"};
  }
  return {negative ? -value : value, {}};
}

}  // namespace tanvel
