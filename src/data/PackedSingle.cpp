// The record file's number format to and from a float, apart from the files so that its
// edges (overflow, tiny values, NaN) are tested on their own.
#include "data/PackedSingle.h"

#include <bit>
#include <cmath>

namespace tanvel {

PackedSingle singleToPacked(float value) {
  // A normal single whose exponent the format can hold is its own bits, the bias moved:
  // every mileage and cost, without a trip through frexp.
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased = (bits >> 23) & 0xFF;
  if (biased >= 1 && biased <= 253) {
    return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>((bits >> 8) & 0xFF),
            static_cast<std::uint8_t>(((bits >> 16) & 0x7F) | ((bits >> 24) & 0x80)),
            static_cast<std::uint8_t>(biased + 2)};
  }
  if (value == 0 || std::isnan(value)) return {0, 0, 0, 0};
  bool negative = std::signbit(value);
  int power = 0;
  // m in [0.5, 1): value = m * 2^power = (2m) * 2^(power - 1)
  double m = std::frexp(std::fabs(static_cast<double>(value)), &power);
  int exponent = power - 1 + 129;
  std::uint32_t fraction = 0;
  if (std::isinf(value) || exponent > 255) {
    exponent = 255;
    fraction = 0x7FFFFF;
  } else if (exponent < 1) {
    return {0, 0, 0, 0};
  } else {
    fraction = static_cast<std::uint32_t>(std::ldexp(2 * m - 1, 23));
  }
  return {static_cast<std::uint8_t>(fraction & 0xFF), static_cast<std::uint8_t>((fraction >> 8) & 0xFF),
          static_cast<std::uint8_t>(((fraction >> 16) & 0x7F) | (negative ? 0x80 : 0)),
          static_cast<std::uint8_t>(exponent)};
}

float packedToSingle(const PackedSingle& bytes) {
  if (bytes[3] == 0) return 0;
  if (bytes[3] >= 3) {  // a normal single, as above
    return std::bit_cast<float>(static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | (bytes[2] & 0x7Fu) << 16 |
                                                           (bytes[2] & 0x80u) << 24 | (bytes[3] - 2u) << 23));
  }
  std::uint32_t fraction = bytes[0] | (bytes[1] << 8) | ((bytes[2] & 0x7Fu) << 16);
  double magnitude = std::ldexp(1.0 + std::ldexp(static_cast<double>(fraction), -23), bytes[3] - 129);
  return static_cast<float>((bytes[2] & 0x80) ? -magnitude : magnitude);
}

}  // namespace tanvel
