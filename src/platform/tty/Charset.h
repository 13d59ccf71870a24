// The terminal's character set and the conversions to and from it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tanvel {

// The terminal's character set, as the user's locale names it (nl_langinfo(CODESET)),
// and the conversions between it and the Unicode glyphs of code page 437, through
// glibc's iconv. A set iconv does not know is taken as plain ASCII.
class Charset {
 public:
  explicit Charset(std::string codeset);
  ~Charset();
  Charset(const Charset&) = delete;
  Charset& operator=(const Charset&) = delete;

  // The character set of the current LC_CTYPE locale.
  static std::string ofLocale();

  const std::string& name() const { return name_; }
  bool utf8() const { return utf8_; }

  // The bytes that show `c` in one column, if this set holds it.
  std::optional<std::string> encode(char32_t c);

  struct Decoded {
    enum Kind { character, incomplete, invalid } kind;
    std::size_t length;  // bytes taken: of the character, or to drop when invalid
    char32_t c;
  };
  // The character the bytes begin with; only for a set other than UTF-8, whose
  // decoding the key decoder does itself.
  Decoded decode(std::string_view bytes);

  // What typing `c` (not ASCII) gives in code page 437: its byte, or else the bytes of
  // its transliteration (S for Š, EUR for €); empty when there is neither. The bytes
  // 1-31 and 127 never come out, so a character is never taken for a control key.
  std::string typed(char32_t c);

 private:
  struct Converter;
  static std::unique_ptr<Converter> open(const std::string& to, const std::string& from);
  // The bytes iconv makes of `input`; none when it fails or the converter is missing.
  static std::optional<std::string> convert(Converter* converter, std::string_view input);

  std::string name_;
  bool utf8_ = false;
  std::unique_ptr<Converter> toTerminal_, fromTerminal_, toCp437Loosely_;
};

}  // namespace tanvel
