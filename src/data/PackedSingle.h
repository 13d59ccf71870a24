// The record file's four-byte number format.
#pragma once

#include <array>
#include <cstdint>

// The record file's four-byte number: bytes 0-2 the 23 fraction bits (the sign in bit 7
// of byte 2), byte 3 the exponent biased by 129, 0 meaning zero. The precision is that
// of an IEEE single; only the layout and the bias differ.
namespace tanvel {

using PackedSingle = std::array<std::uint8_t, 4>;

// Magnitudes of 2^127 and more (and infinities) are stored as the largest magnitude the
// format holds, with their sign; nonzero magnitudes below 2^-128 and NaN as zero. Every
// other value is stored exactly.
PackedSingle singleToPacked(float value);
float packedToSingle(const PackedSingle& bytes);

}  // namespace tanvel
