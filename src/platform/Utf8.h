// utf8CodePoints and storedTextOfUtf8: UTF-8 decoded for core's rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Text.h"

// UTF-8 decoded through glibc's iconv, behind the seam; the rules of what may be stored
// are core's, which takes the characters decoded here.
namespace tanvel {

// The characters of well-formed UTF-8 (iconv refuses stray bytes, overlong forms and
// surrogates); none for a text that is not. ASCII is taken as it stands.
std::optional<std::u32string> utf8CodePoints(std::string_view utf8);

// UTF-8 as code page 437 bytes (core's storedText), or "not valid UTF-8".
StoredText storedTextOfUtf8(std::string_view utf8);

}  // namespace tanvel
