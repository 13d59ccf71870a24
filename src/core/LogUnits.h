// LogUnits: the distance, volume and currency a log is kept in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The units a log is kept in. The record files hold bare numbers; the screens' labels
// and masks say miles and dollars, and so does a log nobody has told otherwise. Its
// distance is whatever the mileage field counts: miles, kilometres, or the hours of an
// hour meter.
namespace tanvel {

enum class DistanceUnit { miles, km, hours };
enum class VolumeUnit { usGallons, imperialGallons, litres };
// How a fuel economy is given: a distance per volume (km/L, mpg) or a volume per 100 of
// the distance (L/100 km).
enum class EconomyForm { distancePerVolume, volumePer100 };

struct LogUnits {
  DistanceUnit distance = DistanceUnit::miles;
  VolumeUnit volume = VolumeUnit::usGallons;
  // As the user gave it: a symbol ("€") or an ISO 4217 code ("EUR").
  std::string currency = "$";
  // The form the log asks for; none for the usual form of its units (L/100 km for
  // litres with km, a distance per volume for the rest).
  std::optional<EconomyForm> economy = std::nullopt;

  friend bool operator==(const LogUnits&, const LogUnits&) = default;
};

// The words of the units file, of the options and of JSON: "miles", "km", "hours";
// "gal", "imp-gal", "L".
const char* distanceName(DistanceUnit unit);
const char* volumeName(VolumeUnit unit);
// The same words read back, any case.
std::optional<DistanceUnit> distanceNamed(std::string_view word);
std::optional<VolumeUnit> volumeNamed(std::string_view word);
// "km/L" (a distance per volume, whatever the units) and "L/100km"; read back in any
// case, "L/100 km" too.
const char* economyFormName(EconomyForm form);
std::optional<EconomyForm> economyFormNamed(std::string_view word);

// The currency as amounts are shown with it: a known ISO 4217 code as its symbol
// ("EUR" is "€", "GBP" "£"); a code without a symbol, or a symbol, as given.
std::string currencySymbol(std::string_view currency);
// Why the text cannot be a currency (empty when it can): one to four characters of
// UTF-8, none of them a digit, a blank, a control character or one of , # : ".
std::string currencyProblem(std::string_view currency);

// Words for texts about a distance: "miles", "km", "hours" after a figure; the singular
// where one is meant ("mile", "km", "hour"); the name of the figure a log counts
// ("Mileage", "Distance", "Hours").
std::string distanceAfter(DistanceUnit unit, double figure);
const char* distancePer(DistanceUnit unit);    // "mile", "km", "hour": "cost per km"
const char* distanceShort(DistanceUnit unit);  // "mi", "km", "h": in a table's cell
const char* distanceFigure(DistanceUnit unit);

// 1 mile is exactly 1.609344 km.
inline constexpr double kmPerMile = 1.609344;

}  // namespace tanvel
