// The record file's four-byte numbers.
#include "data/PackedSingle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "console/Format.h"

namespace tanvel {
namespace {

std::string hex(const PackedSingle& p) {
  std::ostringstream out;
  out << std::hex;
  for (std::uint8_t b : p) out << ' ' << int{b};
  return out.str();
}

float fromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

TEST(PackedSingle, StoresTheExamplesByteForByte) {
  struct Case {
    float value;
    PackedSingle bytes;
  } cases[] = {
      {1.0f, {0x00, 0x00, 0x00, 0x81}},  {-1.0f, {0x00, 0x00, 0x80, 0x81}},
      {12.5f, {0x00, 0x00, 0x48, 0x84}}, {15.0f, {0x00, 0x00, 0x70, 0x84}},
      {3000.0f, {0x00, 0x80, 0x3B, 0x8C}}, {0.0f, {0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(hex(singleToPacked(c.value)), hex(c.bytes));
    EXPECT_EQ(packedToSingle(c.bytes), c.value);
  }
}

// Every IEEE exponent field that the format holds, both signs, and fractions that set
// each end of the 23 bits: the exponent moves by 2 and the fraction and sign stay put.
TEST(PackedSingle, EveryNormalSingleGoesThereAndBackUnchanged) {
  const std::uint32_t fractions[] = {0, 1, 0x2AAAAA, 0x400000, 0x555555, 0x7FFFFE, 0x7FFFFF};
  for (std::uint32_t sign : {0u, 1u}) {
    for (std::uint32_t e = 1; e <= 253; ++e) {
      for (std::uint32_t f : fractions) {
        float value = fromBits(sign << 31 | e << 23 | f);
        SCOPED_TRACE(::testing::Message() << "sign " << sign << " e " << e << " f " << f);
        PackedSingle p = singleToPacked(value);
        ASSERT_EQ(p[3], e + 2);
        ASSERT_EQ(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | (std::uint32_t{p[2]} & 0x7F) << 16, f);
        ASSERT_EQ(p[2] >> 7, sign);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(packedToSingle(p)), std::bit_cast<std::uint32_t>(value));
      }
    }
  }
}

// The packed format reaches two binary orders below the smallest normal single, so the
// subnormal singles from 2^-128 up are held exactly too.
TEST(PackedSingle, SubnormalsFrom2ToTheMinus128AreHeldExactly) {
  for (float value : {std::ldexp(1.0f, -128), std::ldexp(1.0f, -127), std::ldexp(1.5f, -127),
                      std::ldexp(1.75f, -128), -std::ldexp(1.0f, -128),
                      std::nextafter(std::numeric_limits<float>::min(), 0.0f)}) {
    SCOPED_TRACE(value);
    PackedSingle p = singleToPacked(value);
    EXPECT_GE(p[3], 1);
    EXPECT_LE(p[3], 2);
    EXPECT_EQ(packedToSingle(p), value);
  }
  EXPECT_EQ(hex(singleToPacked(std::ldexp(1.0f, -128))), hex({0x00, 0x00, 0x00, 0x01}));
}

TEST(PackedSingle, ExponentZeroIsZeroWhateverTheOtherBytesHold) {
  for (PackedSingle p : {PackedSingle{0xFF, 0xFF, 0xFF, 0x00}, PackedSingle{0x12, 0x34, 0x80, 0x00},
                         PackedSingle{0x00, 0x00, 0x80, 0x00}}) {
    SCOPED_TRACE(hex(p));
    float value = packedToSingle(p);
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(std::signbit(value));
  }
  EXPECT_EQ(hex(singleToPacked(-0.0f)), hex({0, 0, 0, 0}));
}

TEST(PackedSingle, TheLargestPackedMagnitudeIsTheLargestSingleOfTheSystem) {
  EXPECT_EQ(packedToSingle({0xFF, 0xFF, 0x7F, 0xFF}), largestSingle);
  EXPECT_EQ(packedToSingle({0xFF, 0xFF, 0xFF, 0xFF}), -largestSingle);
  EXPECT_EQ(hex(singleToPacked(largestSingle)), hex({0xFF, 0xFF, 0x7F, 0xFF}));
}

// What the format cannot hold: 2^127 and more saturate to the largest magnitude with
// their sign; magnitudes below 2^-128 and NaN become zero.
TEST(PackedSingle, ValuesOutsideTheRangeAreStoredByTheDocumentedChoice) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    PackedSingle bytes;
  } cases[] = {
      {std::ldexp(1.0f, 127), {0xFF, 0xFF, 0x7F, 0xFF}},
      {std::numeric_limits<float>::max(), {0xFF, 0xFF, 0x7F, 0xFF}},
      {-std::ldexp(1.5f, 127), {0xFF, 0xFF, 0xFF, 0xFF}},
      {inf, {0xFF, 0xFF, 0x7F, 0xFF}},
      {-inf, {0xFF, 0xFF, 0xFF, 0xFF}},
      {std::nextafter(std::ldexp(1.0f, -128), 0.0f), {0, 0, 0, 0}},
      {-std::ldexp(1.0f, -140), {0, 0, 0, 0}},
      {std::numeric_limits<float>::denorm_min(), {0, 0, 0, 0}},
      {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(hex(singleToPacked(c.value)), hex(c.bytes));
  }
}

}  // namespace
}  // namespace tanvel
