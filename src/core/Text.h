// The stored text's rules: case folding, trimming, sameService, isPerformanceOf, storedText.
#pragma once

#include <string>
#include <string_view>

// The rules every layer compares and trims stored text by, and the stored text's
// conversion to and from the Unicode the command line reads and writes.
namespace tanvel {

// ASCII letters folded to lower case; every other byte (code page 437's accented
// letters among them) is itself.
inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string asciiLowered(std::string_view text);
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

// The text without the blanks after it.
std::string_view withoutTrailingBlanks(std::string_view text);
// A fixed-width field without what fills it out: blanks and, since a zero byte shows as
// a blank, zero bytes.
std::string_view trimmedField(std::string_view stored);
// The field in UTF-8 (cp437ToUtf8), trimmed.
std::string fieldText(std::string_view stored);

// The two services are one: equal ignoring ASCII case and blanks after them.
bool sameService(std::string_view storedA, std::string_view storedB);
// A record is a performance of a service when its service field, trimmed, is that
// service.
inline bool isPerformanceOf(std::string_view recordService, std::string_view service) {
  return sameService(trimmedField(recordService), service);
}

// Unicode characters as code page 437 bytes, trailing blanks removed; `problem` says
// why a text cannot be stored (and `bytes` is then empty). The UTF-8 is decoded by the
// caller (platform's utf8CodePoints).
struct StoredText {
  std::string bytes;
  std::string problem;
};
StoredText storedText(std::u32string_view characters);

// A zero byte inside a stored text as the CSV export writes it and its import reads it
// (U+2400, which code page 437 has no byte for): the screens show a blank there, and a
// blank would come back as a blank.
inline constexpr std::string_view zeroByteSign = "\xE2\x90\x80";

}  // namespace tanvel
