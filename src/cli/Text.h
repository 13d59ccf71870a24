#pragma once

#include <string>
#include <string_view>

// The stored texts are code page 437; what the command line reads and writes is UTF-8.
namespace tanvel {

// A fixed-width field in UTF-8 (cp437ToUtf8), without the blanks that fill it out.
std::string fieldText(std::string_view stored);

// UTF-8 as code page 437 bytes, trailing blanks removed; `problem` says why a text
// cannot be stored (and `bytes` is then empty).
struct StoredText {
  std::string bytes;
  std::string problem;
};
StoredText storedText(std::string_view utf8);

}  // namespace tanvel
