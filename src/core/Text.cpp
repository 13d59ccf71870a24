// ASCII case folding, the trimmed field, services compared, Unicode stored as code page 437.
#include "core/Text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/Cp437.h"

namespace tanvel {

std::string asciiLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = asciiLower(c);
  return out;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view trimmedField(std::string_view stored) {
  // Eight bytes at a time while each is a blank or a zero (no bit but 0x20 set): a
  // service is filled out with dozens of blanks, and every export row trims two fields.
  while (stored.size() >= 8) {
    std::uint64_t word;
    std::memcpy(&word, stored.data() + stored.size() - 8, 8);
    if ((word & ~std::uint64_t{0x2020202020202020}) != 0) break;
    stored.remove_suffix(8);
  }
  while (!stored.empty() && (stored.back() == ' ' || stored.back() == '\0')) stored.remove_suffix(1);
  return stored;
}

std::string fieldText(std::string_view stored) { return cp437ToUtf8(trimmedField(stored)); }

bool sameService(std::string_view a, std::string_view b) {
  return equalIgnoringAsciiCase(withoutTrailingBlanks(a), withoutTrailingBlanks(b));
}

StoredText storedText(std::u32string_view characters) {
  StoredText result;
  for (char32_t c : characters) {
    const auto byte = c == 0 ? std::nullopt : unicodeToCp437(c);
    if (!byte) {
      if (c == 0) return {{}, "a zero byte cannot be stored"};
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      std::string shown;
      appendUtf8(shown, c);
      return {{}, "\"" + shown + "\" (" + code + ") is not in code page 437"};
    }
    result.bytes += static_cast<char>(*byte);
  }
  result.bytes.resize(withoutTrailingBlanks(result.bytes).size());
  return result;
}

}  // namespace tanvel
