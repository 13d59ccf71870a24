// The units' codes, names and symbols, and how figures say them.
#include "core/LogUnits.h"

#include <cstdint>

#include "core/Text.h"

namespace tanvel {
namespace {

struct CurrencyCode {
  std::string_view code, symbol;
};
// The codes whose symbol is said where the code is given. A dollar other than the US
// one keeps its country's letters, so that two logs in two dollars do not read alike.
constexpr CurrencyCode currencyCodes[] = {
    {"USD", "$"},     {"EUR", "\u20AC"}, {"GBP", "\u00A3"}, {"JPY", "\u00A5"}, {"CNY", "CN\u00A5"},
    {"INR", "\u20B9"}, {"KRW", "\u20A9"}, {"RUB", "\u20BD"}, {"UAH", "\u20B4"}, {"ILS", "\u20AA"},
    {"NGN", "\u20A6"}, {"PHP", "\u20B1"}, {"VND", "\u20AB"}, {"TRY", "\u20BA"}, {"THB", "\u0E3F"},
    {"PLN", "z\u0142"}, {"CZK", "K\u010D"}, {"HUF", "Ft"},   {"SEK", "kr"},     {"NOK", "kr"},
    {"DKK", "kr"},    {"BRL", "R$"},     {"ZAR", "R"},      {"CAD", "CA$"},    {"AUD", "A$"},
    {"NZD", "NZ$"},   {"MXN", "MX$"},    {"HKD", "HK$"},    {"SGD", "S$"},
};

// The characters of a UTF-8 text, or none when it is not UTF-8.
std::optional<std::u32string> decoded(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    const int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                                       : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = c << 6 | (next & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out += c;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace

const char* distanceName(DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::miles: return "miles";
    case DistanceUnit::km: return "km";
    case DistanceUnit::hours: return "hours";
  }
  return "miles";
}

const char* volumeName(VolumeUnit unit) {
  switch (unit) {
    case VolumeUnit::usGallons: return "gal";
    case VolumeUnit::imperialGallons: return "imp-gal";
    case VolumeUnit::litres: return "L";
  }
  return "gal";
}

std::optional<DistanceUnit> distanceNamed(std::string_view word) {
  for (DistanceUnit unit : {DistanceUnit::miles, DistanceUnit::km, DistanceUnit::hours}) {
    if (equalIgnoringAsciiCase(word, distanceName(unit))) return unit;
  }
  return std::nullopt;
}

std::optional<VolumeUnit> volumeNamed(std::string_view word) {
  for (VolumeUnit unit : {VolumeUnit::usGallons, VolumeUnit::imperialGallons, VolumeUnit::litres}) {
    if (equalIgnoringAsciiCase(word, volumeName(unit))) return unit;
  }
  return std::nullopt;
}

const char* economyFormName(EconomyForm form) {
  return form == EconomyForm::volumePer100 ? "L/100km" : "km/L";
}

std::optional<EconomyForm> economyFormNamed(std::string_view word) {
  if (equalIgnoringAsciiCase(word, "km/L")) return EconomyForm::distancePerVolume;
  if (equalIgnoringAsciiCase(word, "L/100km") || equalIgnoringAsciiCase(word, "L/100 km")) {
    return EconomyForm::volumePer100;
  }
  return std::nullopt;
}

std::string currencySymbol(std::string_view currency) {
  for (const CurrencyCode& known : currencyCodes) {
    if (known.code == currency) return std::string(known.symbol);
  }
  return std::string(currency);
}

std::string currencyProblem(std::string_view currency) {
  const std::optional<std::u32string> characters = decoded(currency);
  if (!characters) return "the currency is not valid UTF-8";
  if (characters->empty()) return "the currency is empty: give a symbol such as \u20AC or a code such as EUR";
  if (characters->size() > 4) return "a currency is a symbol or a code of at most four characters";
  for (char32_t c : *characters) {
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return "a currency cannot hold a control character";
    if (c == ' ' || c == 0xA0 || c == '\t') return "a currency cannot hold a blank";
    if (c >= '0' && c <= '9') return "a currency cannot hold a digit";
    if (c == ',' || c == '#' || c == ':' || c == '"') return "a currency cannot hold , # : or \"";
  }
  return {};
}

std::string distanceAfter(DistanceUnit unit, double figure) {
  switch (unit) {
    case DistanceUnit::miles: return figure == 1 ? "mile" : "miles";
    case DistanceUnit::km: return "km";
    case DistanceUnit::hours: return figure == 1 ? "hour" : "hours";
  }
  return "miles";
}

const char* distancePer(DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::miles: return "mile";
    case DistanceUnit::km: return "km";
    case DistanceUnit::hours: return "hour";
  }
  return "mile";
}

const char* distanceShort(DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::miles: return "mi";
    case DistanceUnit::km: return "km";
    case DistanceUnit::hours: return "h";
  }
  return "mi";
}

const char* distanceFigure(DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::miles: return "Mileage";
    case DistanceUnit::km: return "Distance";
    case DistanceUnit::hours: return "Hours";
  }
  return "Mileage";
}

}  // namespace tanvel
