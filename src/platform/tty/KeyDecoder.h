// KeyDecoder: terminal bytes to key texts.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tanvel {

class Charset;

// Turns the bytes a terminal sends into the program's key texts (console/Terminal.h):
// one code page 437 character, or character 0 and a PC scan code. It knows the
// common xterm, tmux and Linux console sequences; the terminal's own (terminfo) are
// added on top. Bytes that may still grow into a longer key wait for more input or
// for expire(), which the caller calls once no byte came for the escape delay.
//
// Typed characters come in the terminal's character set. Without one the decoder
// takes UTF-8 and refuses what code page 437 lacks; with one it decodes that set and
// types a transliteration of such a character (S for Š, one key after another for
// EUR for €), refusing only a character that has none.
class KeyDecoder {
 public:
  explicit KeyDecoder(Charset* charset = nullptr);

  // A sequence that starts with Esc; a later one for the same bytes wins.
  void addSequence(std::string_view bytes, std::string key);

  void feed(std::string_view bytes);

  // The next whole key, if the buffered bytes hold one.
  std::optional<std::string> next();

  // Bytes wait for more input (next() had nothing to give).
  bool waiting() const { return !buffer_.empty(); }

  // No byte came within the delay: what the waiting bytes mean on their own.
  std::optional<std::string> expire();

 private:
  struct Sequence {
    std::string bytes;
    std::string key;
  };
  enum class Match { none, partial, whole };

  std::optional<std::string> decodeEscape(bool expired);
  std::optional<std::string> decodeUtf8(bool expired);
  std::optional<std::string> decodeCharset(bool expired);
  std::string take(std::size_t length, std::string key);
  // The key for a typed character beyond ASCII that took `length` bytes.
  std::string typedKey(std::size_t length, char32_t c);

  Charset* charset_;
  std::vector<Sequence> sequences_;
  std::string buffer_;
  std::deque<std::string> pending_;  // the later keys of a transliteration
};

}  // namespace tanvel
