#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tanvel {

// Turns the bytes a terminal sends into the program's key texts (console/Terminal.h):
// one code page 437 character, or character 0 and a PC scan code. It knows the
// common xterm, tmux and Linux console sequences; the terminal's own (terminfo) are
// added on top. Bytes that may still grow into a longer key wait for more input or
// for expire(), which the caller calls once no byte came for the escape delay.
class KeyDecoder {
 public:
  KeyDecoder();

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
  std::string take(std::size_t length, std::string key);

  std::vector<Sequence> sequences_;
  std::string buffer_;
};

}  // namespace tanvel
