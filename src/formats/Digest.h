// sha256Hex: libcrypto's SHA-256 in hex.
#pragma once

#include <string>
#include <string_view>

namespace tanvel {

// The SHA-256 of the bytes in lower-case hex (libcrypto's); empty if the digest fails.
std::string sha256Hex(std::string_view bytes);

}  // namespace tanvel
