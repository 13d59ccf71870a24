// UTF-8 decoded through iconv behind the seam.
#include "platform/Utf8.h"

#include <cerrno>
#include <cstdint>

#include <iconv.h>

#include "platform/Files.h"
#include "platform/Sys.h"

namespace tanvel {

std::optional<std::u32string> utf8CodePoints(std::string_view utf8) {
  // Almost every text is ASCII, which needs no decoder.
  bool ascii = true;
  for (char c : utf8) ascii = ascii && static_cast<std::uint8_t>(c) < 0x80;
  if (ascii) return std::u32string(utf8.begin(), utf8.end());
  const sys::Calls& calls = sys::calls();
  const auto none = reinterpret_cast<iconv_t>(-1);
  // Opened once, and kept only once it opened: one that failed is tried again next time.
  static thread_local iconv_t decoder = none;
  if (decoder == none) decoder = calls.iconv_open("UTF-32LE", "UTF-8");
  // Both are conversions glibc always has; without them nothing could be read.
  if (decoder == none) throw fileFailure(errno, "iconv_open", "UTF-8");
  calls.iconv(decoder, nullptr, nullptr, nullptr, nullptr);
  std::string wide(utf8.size() * 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* out = wide.data();
  std::size_t outLeft = wide.size();
  if (calls.iconv(decoder, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
    // A stray byte or a text cut short is the text's fault; anything else the system's.
    if (errno == EILSEQ || errno == EINVAL) return std::nullopt;
    throw fileFailure(errno, "iconv", "UTF-8");
  }
  std::u32string points((wide.size() - outLeft) / 4, U'\0');
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(wide.data() + 4 * i);
    points[i] = static_cast<char32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
  }
  return points;
}

StoredText storedTextOfUtf8(std::string_view utf8) {
  // ASCII without a zero byte is its own code page 437, with nothing to refuse.
  bool ascii = true;
  for (char c : utf8) ascii = ascii && c != '\0' && static_cast<std::uint8_t>(c) < 0x80;
  if (ascii) return {std::string(withoutTrailingBlanks(utf8)), {}};
  const std::optional<std::u32string> points = utf8CodePoints(utf8);
  if (!points) return {{}, "not valid UTF-8"};
  return storedText(*points);
}

}  // namespace tanvel
