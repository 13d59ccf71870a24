// Numbers read in a file's form: decimal mark, thousands, currency signs.
#include "import/Numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/Numbers.h"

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

// The currency sign that ends the text: its length, 0 for none.
std::size_t currencySignBefore(std::string_view text) {
  if (text.empty() || (text.back() != '$' && static_cast<unsigned char>(text.back()) < 0x80)) return 0;
  for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
    if (currencySignLength(text.substr(text.size() - length)) == length) return length;
  }
  return 0;
}

// A blank where a number's pieces may stand apart: a space, a no-break space or a
// narrow no-break space (what locales put between an amount and its sign, or between
// thousands). Its length, 0 for none.
std::size_t blankAt(std::string_view text, std::size_t i) {
  if (i < text.size() && text[i] == ' ') return 1;
  if (text.compare(i, 2, "\xC2\xA0") == 0) return 2;
  if (text.compare(i, 3, "\xE2\x80\xAF") == 0) return 3;
  return 0;
}

std::string_view withoutBlanks(std::string_view text) {
  // The common case at once: nothing that could begin or end a blank at either end.
  if (text.empty() || ((text.front() != ' ' && text.front() != '\xC2' && text.front() != '\xE2') &&
                       (text.back() != ' ' && text.back() != '\xA0' && text.back() != '\xAF'))) {
    return text;
  }
  for (std::size_t n; (n = blankAt(text, 0)) > 0;) text.remove_prefix(n);
  for (;;) {
    std::size_t n = 0;
    for (std::size_t length = 1; length <= 3 && length <= text.size() && n == 0; ++length) {
      if (blankAt(text, text.size() - length) == length) n = length;
    }
    if (n == 0) return text;
    text.remove_suffix(n);
  }
}

// The separator between thousands at text[i]: its length, 0 for none.
std::size_t separatorAt(std::string_view text, std::size_t i, const std::string& thousands) {
  if (thousands.empty()) return 0;
  if (thousands == " ") return blankAt(text, i);
  return text.compare(i, thousands.size(), thousands) == 0 ? thousands.size() : 0;
}

// The digits with "." as the point and the separators between groups of three taken out
// (so "12,50" is never read as twelve hundred and fifty), or none.
std::optional<std::string> plainDigits(std::string_view text, const NumberForm& form) {
  std::string digits;
  std::size_t i = 0, group = 0;
  bool grouped = false;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      digits += text[i];
      ++group;
    } else if (const std::size_t n = separatorAt(text, i, form.thousands); n > 0) {
      if (group == 0 || group > 3 || (grouped && group != 3)) return std::nullopt;
      grouped = true;
      group = 0;
      i += n - 1;
    } else {
      break;
    }
  }
  if (grouped && group != 3) return std::nullopt;
  if (i < text.size() && text[i] == form.decimalMark) {
    digits += '.';
    for (++i; i < text.size() && isDigit(text[i]); ++i) digits += text[i];
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    digits += text.substr(i);
    return digits;
  }
  if (i != text.size()) return std::nullopt;
  return digits;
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

std::string thousandsFor(char decimalMark) { return decimalMark == ',' ? "." : ","; }

DecimalReading readNumber(std::string_view text, const NumberForm& form) {
  using Problem = DecimalReading::Problem;
  std::string_view rest = withoutBlanks(text);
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
  if (const std::size_t currency = currencySignLength(rest); currency > 0) {
    if (!form.currencyBefore) return {std::nullopt, Problem::currencySign, "a currency sign", {}};
    rest = withoutBlanks(rest.substr(currency));
    if (!signFirst) takeSign();
  } else if (const std::size_t after = currencySignBefore(rest); after > 0) {
    if (!form.currencyAfter) return {std::nullopt, Problem::currencySign, "a currency sign", {}};
    rest = withoutBlanks(rest.substr(0, rest.size() - after));
  }
  // A plain decimal as it stands, as most are; the others made one.
  std::string made;
  std::string_view digits = rest;
  const bool plain = form.decimalMark == '.' && (form.thousands.empty() || (form.thousands == " "
                                                                             ? rest.find_first_of(" \xC2\xE2")
                                                                             : rest.find(form.thousands)) ==
                                                                                std::string_view::npos);
  if (!plain) {
    std::optional<std::string> converted = plainDigits(rest, form);
    if (!converted) return {std::nullopt, Problem::notANumber, "not a number", {}};
    made = std::move(*converted);
    digits = made;
  }
  if (!wellFormed(digits)) return {std::nullopt, Problem::notANumber, "not a number", {}};
  float value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  const float magnitude = std::fabs(value);
  // Below 2^-128 the record's format has no value but zero; above largestSingle none at all.
  if (error == std::errc::result_out_of_range || end != digits.data() + digits.size() ||
      magnitude > largestSingle || (magnitude != 0 && magnitude < 0x1p-128f)) {
    return {std::nullopt, Problem::outOfRange, "outside what a record holds (about 2.9E-39 to 1.7E+38)", {}};
  }
  return {negative ? -value : value, Problem::none, {}, (negative ? "-" : "") + std::string(digits)};
}

namespace {

// Wide enough for the product of two 18-digit wholes; GCC's and clang's extension.
__extension__ typedef unsigned __int128 Wide;

// A plain decimal as a whole number of at most 36 digits times a power of ten.
struct Scaled {
  Wide whole = 0;
  int exponent = 0;
  bool negative = false;
};

std::optional<Scaled> scaled(std::string_view text) {
  Scaled out;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    out.negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int digits = 0;
  bool point = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (out.whole == 0 && c == '0') {
        if (point) --out.exponent;
        continue;
      }
      if (++digits > 18) return std::nullopt;
      out.whole = out.whole * 10 + static_cast<unsigned>(c - '0');
      if (point) --out.exponent;
    } else {
      break;
    }
  }
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
    int power = 0;
    const auto [end, error] = std::from_chars(text.data() + i + 1 + (text.size() > i + 1 && text[i + 1] == '+'),
                                              text.data() + text.size(), power);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    out.exponent += power;
  }
  return out;
}

}  // namespace

std::optional<std::string> centsProduct(std::string_view a, std::string_view b) {
  const std::optional<Scaled> x = scaled(a), y = scaled(b);
  if (!x || !y) return std::nullopt;
  Wide cents = x->whole * y->whole;  // below 10^36
  int shift = x->exponent + y->exponent + 2;      // cents = product * 10^shift
  if (cents == 0) return "0.00";
  for (; shift > 0; --shift) {
    if (cents > static_cast<Wide>(-1) / 10) return std::nullopt;
    cents *= 10;
  }
  if (shift < -40) return "0.00";
  for (; shift < -1; ++shift) cents /= 10;
  if (shift == -1) cents = (cents + 5) / 10;  // the half goes away from zero
  std::string digits;
  for (; cents > 0; cents /= 10) digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(cents % 10)));
  if (digits.empty()) return "0.00";
  while (digits.size() < 3) digits.insert(digits.begin(), '0');
  digits.insert(digits.size() - 2, ".");
  return ((x->negative != y->negative) ? "-" : "") + digits;
}

DecimalReading readDecimal(std::string_view text, bool lenient) {
  return readNumber(text, lenient ? NumberForm{'.', ",", true, false} : NumberForm{});
}

OptionNumber readNumberOption(std::string_view text) {
  const DecimalReading plain = readDecimal(text, false);
  if (plain.value) return {plain.value, {}};
  if (plain.kind != DecimalReading::Problem::outOfRange) {
    // What the user most likely meant, said as it is to be typed.
    for (const NumberForm& meant : {NumberForm{'.', ",", true, true}, NumberForm{',', ".", true, true}}) {
      const DecimalReading reading = readNumber(text, meant);
      if (reading.value) return {std::nullopt, "not a plain number (write it " + decimalText(*reading.value) + ")"};
    }
  }
  return {std::nullopt, plain.problem};
}

}  // namespace tanvel
