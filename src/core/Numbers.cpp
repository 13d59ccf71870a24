// The masks' rounding of amounts and the shortest decimal of a single.
#include "core/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

namespace tanvel {

Decimal decimal8(float value) {
  Decimal d;
  double m = std::fabs(static_cast<double>(value));
  if (m == 0 || !std::isfinite(m)) return d;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7e", m);  // d.ddddddde+XX
  d.digits = std::string(1, buf[0]) + std::string(buf + 2, 7);
  d.exp = std::atoi(buf + 10) + 1;
  return d;
}

void increment(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

namespace {

void stripLeadingZeros(std::string& digits) {
  std::size_t i = digits.find_first_not_of('0');
  digits.erase(0, i == std::string::npos ? digits.size() : i);
}

}  // namespace

std::string scaledWhole(const Decimal& d, int decimals) {
  int keep = d.exp + decimals;  // digits that lie before the rounding place
  std::string n;
  if (d.digits.empty() || keep < 0) return n;
  if (keep >= static_cast<int>(d.digits.size())) {
    n = d.digits + std::string(static_cast<std::size_t>(keep) - d.digits.size(), '0');
  } else {
    n = d.digits.substr(0, static_cast<std::size_t>(keep));
    if (d.digits[static_cast<std::size_t>(keep)] >= '5') increment(n);
  }
  stripLeadingZeros(n);
  return n;
}

std::string decimalPlaces(float value, int places) {
  const auto q = static_cast<std::size_t>(std::clamp(places, 0, 16));
  std::string n = scaledWhole(decimal8(value), static_cast<int>(q));
  if (n.size() <= q) n.insert(0, q + 1 - n.size(), '0');
  std::string out = value < 0 ? "-" : "";
  out += n.substr(0, n.size() - q);
  if (q > 0) out += "." + n.substr(n.size() - q);
  return out;
}

namespace {

// The shortest decimal of a single that is a whole number below 2^24 or whole cents
// below 2^16, as every mileage and most costs are, without the general search: there
// no other decimal of as few digits reads back as the same single, so the whole number
// or the cents are it. Zero, where 0 and -0 differ, and every other value are left.
char* shortCents(char* out, float value) {
  const float magnitude = std::fabs(value);
  if (value == 0 || !(magnitude < 16777216.0f)) return nullptr;
  std::uint32_t cents = 0;
  if (magnitude == std::floor(magnitude)) {
    cents = static_cast<std::uint32_t>(magnitude) * 100u;
  } else {
    if (!(magnitude < 65536.0f)) return nullptr;
    cents = static_cast<std::uint32_t>(std::lround(static_cast<double>(magnitude) * 100));
    if (static_cast<float>(cents / 100.0) != magnitude) return nullptr;
  }
  if (value < 0) *out++ = '-';
  out = std::to_chars(out, out + 16, cents / 100).ptr;
  if (const std::uint32_t part = cents % 100; part != 0) {
    *out++ = '.';
    *out++ = static_cast<char>('0' + part / 10);
    if (part % 10 != 0) *out++ = static_cast<char>('0' + part % 10);
  }
  return out;
}

}  // namespace

std::string decimalText(float value) {
  char buf[64];
  if (const char* end = shortCents(buf, value)) return std::string(buf, static_cast<std::size_t>(end - buf));
  const float magnitude = std::fabs(value);
  const bool plain = value == 0 || (magnitude >= 1e-4f && magnitude < 1e16f);
  const auto result = plain ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                            : std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

}  // namespace tanvel
