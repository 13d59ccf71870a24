// Random record files with the summaries' odd cases.
#include "support/RandomLogs.h"

#include <array>
#include <cstdio>

#include "support/DataFiles.h"

namespace tanvel::test {
namespace {

int pick(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
bool chance(std::mt19937& random, int percent) { return pick(random, 1, 100) <= percent; }

std::string twoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string dateFor(std::mt19937& random, int year) {
  const int month = pick(random, 1, 12), day = pick(random, 1, 28);
  const int form = pick(random, 1, 100);
  if (form <= 80) return twoDigits(month) + "-" + twoDigits(day) + "-" + twoDigits(year);
  if (form <= 85) return std::to_string(month) + "-" + std::to_string(day) + "-" + twoDigits(year);  // short
  if (form <= 90) return twoDigits(month) + "-" + std::to_string(day) + "-" + twoDigits(year);
  if (form <= 94) {
    static const std::array<const char*, 6> odd = {"9.", ".5", "-1", "1e", "&H", "-0"};
    return twoDigits(month) + "-" + twoDigits(day) + "-" + odd[static_cast<std::size_t>(pick(random, 0, 5))];
  }
  if (form <= 96) return twoDigits(month) + "-" + twoDigits(day) + "-00";
  return twoDigits(month) + "-" + twoDigits(day) + "-" + twoDigits(pick(random, 0, 99));  // out of order
}

std::string serviceText(std::mt19937& random) {
  static const std::array<std::string, 8> services = {
      "Oil and filter", "Brakes & pads", "Tires <rotated>", "\"Spark\" plugs", "Driver's seat",
      "Caf\x82 stop \x01\xDB", "", "Wipers"};
  std::string text = services[static_cast<std::size_t>(pick(random, 0, 7))];
  if (chance(random, 10)) text += std::string(1, static_cast<char>(pick(random, 0x80, 0xFF)));
  return text;
}

float costFor(std::mt19937& random) {
  if (chance(random, 1)) return 1.5e38f;
  float cost = static_cast<float>(pick(random, 0, 50000)) / 100;
  return chance(random, 3) ? -cost : cost;
}

}  // namespace

std::string randomLog(std::mt19937& random, int most) {
  std::string file;
  const int count = pick(random, 0, most);
  int year = chance(random, 50) ? pick(random, 70, 99) : pick(random, 0, 20);
  float odometer = static_cast<float>(pick(random, 0, 90000));
  for (int n = 0; n < count; ++n) {
    if (chance(random, 12)) year = (year + (chance(random, 20) ? pick(random, 2, 4) : 1)) % 100;
    odometer += static_cast<float>(pick(random, 0, 3000));
    float mileage = odometer;
    const int odd = pick(random, 1, 100);
    if (odd <= 4) mileage = 0;
    else if (odd <= 6) mileage = 0.5f;
    else if (odd <= 9) mileage = odometer - static_cast<float>(pick(random, 1, 20000));
    std::string record = recordBytes(mileage, dateFor(random, year), serviceText(random), costFor(random));
    // A free record inside the log, with the rest of a record still in it.
    if (chance(random, 3)) record[6] = '\0';
    file += record;
  }
  if (chance(random, 30)) {
    // The end and more after it: a free record whose year and mileage still read.
    std::string end = recordBytes(static_cast<float>(pick(random, 0, 2)) * 1000, "\x01" "1-01-" + twoDigits(pick(random, 0, 99)),
                                  "gone", 5);
    end[6] = '\0';
    file += end;
    for (int n = pick(random, 0, 5); n > 0; --n) {
      file += recordBytes(static_cast<float>(pick(random, 0, 100000)), dateFor(random, pick(random, 0, 99)), "after",
                          costFor(random));
    }
  }
  return file;
}

}  // namespace tanvel::test
