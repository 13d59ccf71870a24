// The number formats and entry readings as pure functions, so that the screens, the
// printer, the command line and the tests read and write numbers alike.
#include "console/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Failure.h"
#include "core/Numbers.h"

namespace tanvel {
namespace {

// |value| rounded to `count` significant digits, halves away from zero; returns the
// digits and sets `firstPower` to the power of ten of the first one.
std::string significant(const Decimal& d, int count, int& firstPower) {
  std::string n = d.digits.substr(0, static_cast<std::size_t>(count));
  n.resize(static_cast<std::size_t>(count), '0');
  firstPower = d.exp - 1;
  if (static_cast<std::size_t>(count) < d.digits.size() &&
      d.digits[static_cast<std::size_t>(count)] >= '5') {
    increment(n);
    if (n.size() > static_cast<std::size_t>(count)) {
      n.pop_back();
      ++firstPower;
    }
  }
  return n;
}

std::string twoDigitExponent(int e) {
  std::string digits = std::to_string(std::abs(e));
  if (digits.size() < 2) digits.insert(0, "0");
  return (e < 0 ? "-" : "+") + digits;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A number read from the start of a text by the rules of number entry: blanks, tabs and
// line feeds are skipped wherever they stand. `end` is where reading stopped.
struct Scan {
  bool overflow = false;
  float value = 0;
  std::size_t end = 0;
};

Scan scanNumber(std::string_view text) {
  Scan scan;
  std::size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && isBlank(text[i])) ++i;
  };
  auto peek = [&]() -> char {
    skip();
    return i < text.size() ? text[i] : '\0';
  };
  std::string canonical;
  double whole = 0;
  bool radix = false;
  char c = peek();
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++i;
    c = peek();
  }
  if (c == '&' && i + 1 < text.size()) {
    std::size_t at = i++;
    char kind = static_cast<char>(peek() & ~0x20);
    int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
    if (base == 0) {
      i = at;
    } else {
      radix = true;
      ++i;
      for (;;) {
        char h = peek();
        int v = isDigit(h) ? h - '0'
                : (base == 16 && (h | 0x20) >= 'a' && (h | 0x20) <= 'f') ? (h | 0x20) - 'a' + 10
                                                                         : -1;
        if (v < 0 || v >= base) break;
        whole = whole * base + v;
        ++i;
      }
    }
  }
  if (!radix) {
    bool point = false;
    for (;;) {
      c = peek();
      if (isDigit(c)) {
        canonical += c;
      } else if (c == '.' && !point) {
        point = true;
        canonical += c;
      } else {
        break;
      }
      ++i;
    }
    if (canonical.empty() || canonical == ".") canonical = "0";
    c = peek();
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++i;
      std::string exponent = "e";
      c = peek();
      if (c == '+' || c == '-') {
        exponent += c;
        ++i;
      }
      // An exponent without digits counts as 0.
      bool any = false;
      while (isDigit(peek())) {
        exponent += text[i++];
        any = true;
      }
      if (any) canonical += exponent;
    }
  }
  scan.end = i;
  float f = radix ? static_cast<float>(whole) : std::strtof(canonical.c_str(), nullptr);
  if (!std::isfinite(f) || std::fabs(f) > largestSingle) {
    scan.overflow = true;
    f = largestSingle;
  }
  // The smallest magnitude this system's numbers hold is 2^-128; below it is zero.
  if (std::fabs(f) < std::ldexp(1.0f, -128)) f = 0;
  scan.value = negative ? -f : f;
  return scan;
}

}  // namespace

std::string plainNumber(float value) {
  std::string out = value < 0 ? "-" : " ";
  Decimal d = decimal8(value);
  if (d.digits.empty()) return out + "0";
  int firstPower = 0;
  std::string digits = significant(d, 7, firstPower);  // 7 digits, halves upward
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int n = static_cast<int>(digits.size());
  int e = firstPower - n + 1;  // value = digits * 10^e
  if (e >= -7 && n + e <= 7) {
    int before = n + e;
    if (before >= n) {
      out += digits + std::string(static_cast<std::size_t>(before - n), '0');
    } else if (before > 0) {
      out += digits.substr(0, static_cast<std::size_t>(before)) + "." +
             digits.substr(static_cast<std::size_t>(before));
    } else {
      out += "." + std::string(static_cast<std::size_t>(-before), '0') + digits;
    }
  } else {
    out += digits.substr(0, 1);
    if (n > 1) out += "." + digits.substr(1);
    out += "E" + twoDigitExponent(n + e - 1);
  }
  return out;
}

std::string formatMask(std::string_view mask, float value) {
  std::size_t i = 0;
  bool dollar = mask.substr(0, 2) == "$$";
  if (dollar) i = 2;
  int before = 0, after = 0;
  bool point = false;
  while (i < mask.size() && mask[i] == '#') ++before, ++i;
  if (i < mask.size() && mask[i] == '.') {
    point = true;
    ++i;
    while (i < mask.size() && mask[i] == '#') ++after, ++i;
  }
  int width = before + (dollar ? 2 : 0) + (point ? 1 : 0) + after;
  if (i != mask.size() || (before == 0 && after == 0 && !dollar) || width >= 25) {
    throw Failure{Failure::illegalFunctionCall, "writeFormatted"};
  }
  int p = before + (dollar ? 2 : 0);
  int q = after;
  bool negative = value < 0;
  Decimal d = decimal8(value);
  std::string n = scaledWhole(d, q);
  std::string whole = n.size() > static_cast<std::size_t>(q) ? n.substr(0, n.size() - static_cast<std::size_t>(q)) : "";
  std::string fraction = n.size() > whole.size() ? n.substr(whole.size()) : "";
  fraction.insert(0, static_cast<std::size_t>(q) - fraction.size(), '0');
  std::string tail = point ? "." + fraction : "";
  int need = static_cast<int>(whole.size()) + (negative ? 1 : 0) + (dollar ? 1 : 0);
  std::string body = std::string(negative ? "-" : "") + (dollar ? "$" : "") + whole;
  if (need <= p) {
    if (whole.empty() && need < p) body += '0';
    return std::string(static_cast<std::size_t>(p) - body.size(), ' ') + body + tail;
  }
  if (need - p <= 4) return "%" + body + tail;
  int l = std::max(p - 1 - (dollar ? 1 : 0), 0);
  if (l + q == 0) l = 1;
  int firstPower = 0;
  std::string shown = significant(d, l + q, firstPower);
  std::string lead = std::string(negative ? "-" : "") + (dollar ? "$" : "") +
                     shown.substr(0, static_cast<std::size_t>(l));
  std::string out = "%";
  if (static_cast<int>(lead.size()) < p) out += std::string(static_cast<std::size_t>(p) - lead.size(), ' ');
  out += lead;
  if (point) out += "." + shown.substr(static_cast<std::size_t>(l));
  return out + "E" + twoDigitExponent(firstPower - (l - 1));
}

std::string formatTextMask(std::string_view mask, std::string_view text) {
  if (mask.size() < 2 || mask.front() != '\\' || mask.back() != '\\' ||
      mask.substr(1, mask.size() - 2).find_first_not_of(' ') != std::string_view::npos) {
    throw Failure{Failure::illegalFunctionCall, "writeFormatted"};
  }
  std::string out(text.substr(0, mask.size()));
  out.resize(mask.size(), ' ');
  return out;
}

int wholeNumber(float value) {
  double d = value;
  double r = d >= 0 ? std::floor(d + 0.5) : -std::floor(-d + 0.5);
  if (!(r >= -32768 && r <= 32767)) throw Failure{Failure::overflow, "wholeNumber"};
  return static_cast<int>(r);
}

float numberValue(std::string_view text) { return scanNumber(text).value; }

NumberReading readNumber(std::string_view line) {
  Scan scan = scanNumber(line);
  std::size_t i = scan.end;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i < line.size() && (line[i] == '%' || line[i] == '#' || line[i] == '!')) ++i;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i != line.size()) return {NumberReading::refused, 0};
  if (scan.overflow) return {NumberReading::overflow, 0};
  return {NumberReading::ok, scan.value};
}

std::optional<std::string> readTextItem(std::string_view line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos) return std::string();
  if (line[i] == '"') {
    std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) return std::string(line.substr(i + 1));
    if (line.substr(close + 1).find_first_not_of(" \t") != std::string_view::npos) {
      return std::nullopt;
    }
    return std::string(line.substr(i + 1, close - i - 1));
  }
  std::string_view item = line.substr(i);
  if (item.find(',') != std::string_view::npos) return std::nullopt;
  std::size_t last = item.find_last_not_of(' ');
  return std::string(item.substr(0, last + 1));
}

}  // namespace tanvel
