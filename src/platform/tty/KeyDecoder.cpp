// Terminal bytes to key texts, apart from the terminal so that every sequence can be
// tested without one.
#include "platform/tty/KeyDecoder.h"

#include <cstdint>

#include "core/Cp437.h"
#include "console/Terminal.h"
#include "platform/tty/Charset.h"

namespace tanvel {
namespace {

constexpr char esc = '\x1b';

bool isParameter(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
bool isIntermediate(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
bool isFinal(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// Alt and a letter or digit: the PC gives character 0 and the key's scan code.
std::optional<int> altScan(unsigned char b) {
  static constexpr std::string_view rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr int firstCode[] = {16, 30, 44};
  if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 'a' + 'A');
  for (int r = 0; r < 3; ++r) {
    auto at = rows[r].find(static_cast<char>(b));
    if (at != std::string_view::npos) return firstCode[r] + static_cast<int>(at);
  }
  if (b >= '1' && b <= '9') return 120 + (b - '1');
  if (b == '0') return 129;
  if (b == '-') return 130;
  if (b == '=') return 131;
  return std::nullopt;
}

std::string singleByte(unsigned char b) {
  switch (b) {
    case 0:
      return keys::scan(3);  // Ctrl+@, as the PC reports it
    case 8:
    case 127:
      return keys::backspace;
    case 10:
    case 13:
      return keys::enter;
    default:
      return std::string(1, static_cast<char>(b));
  }
}

}  // namespace

KeyDecoder::KeyDecoder(Charset* charset) : charset_(charset) {
  const std::pair<const char*, std::string> builtIn[] = {
      // Cursor keys, CSI and SS3 (keypad-transmit) forms.
      {"\x1b[A", keys::up},
      {"\x1b[B", keys::down},
      {"\x1b[C", keys::right},
      {"\x1b[D", keys::left},
      {"\x1b[H", keys::home},
      {"\x1b[F", keys::end},
      {"\x1bOA", keys::up},
      {"\x1bOB", keys::down},
      {"\x1bOC", keys::right},
      {"\x1bOD", keys::left},
      {"\x1bOH", keys::home},
      {"\x1bOF", keys::end},
      // The editing keypad, vt220 style; 7 and 8 are rxvt's Home and End.
      {"\x1b[1~", keys::home},
      {"\x1b[2~", keys::insert},
      {"\x1b[3~", keys::del},
      {"\x1b[4~", keys::end},
      {"\x1b[5~", keys::pageUp},
      {"\x1b[6~", keys::pageDown},
      {"\x1b[7~", keys::home},
      {"\x1b[8~", keys::end},
      // Function keys: vt100 PF1-PF4, the vt220 numbers, the Linux console's F1-F5.
      {"\x1bOP", keys::f(1)},
      {"\x1bOQ", keys::f(2)},
      {"\x1bOR", keys::f(3)},
      {"\x1bOS", keys::f(4)},
      {"\x1b[11~", keys::f(1)},
      {"\x1b[12~", keys::f(2)},
      {"\x1b[13~", keys::f(3)},
      {"\x1b[14~", keys::f(4)},
      {"\x1b[15~", keys::f(5)},
      {"\x1b[17~", keys::f(6)},
      {"\x1b[18~", keys::f(7)},
      {"\x1b[19~", keys::f(8)},
      {"\x1b[20~", keys::f(9)},
      {"\x1b[21~", keys::f(10)},
      {"\x1b[[A", keys::f(1)},
      {"\x1b[[B", keys::f(2)},
      {"\x1b[[C", keys::f(3)},
      {"\x1b[[D", keys::f(4)},
      {"\x1b[[E", keys::f(5)},
      // Ctrl with the cursor keys: xterm's modifier form, its older one, rxvt's.
      {"\x1b[1;5D", keys::ctrlLeft},
      {"\x1b[1;5C", keys::ctrlRight},
      {"\x1b[1;5F", keys::ctrlEnd},
      {"\x1b[1;5H", keys::ctrlHome},
      {"\x1b[4;5~", keys::ctrlEnd},
      {"\x1b[1;5~", keys::ctrlHome},
      {"\x1b[5D", keys::ctrlLeft},
      {"\x1b[5C", keys::ctrlRight},
      {"\x1b[5F", keys::ctrlEnd},
      {"\x1b[5H", keys::ctrlHome},
      {"\x1bOd", keys::ctrlLeft},
      {"\x1bOc", keys::ctrlRight},
      {"\x1b[7^", keys::ctrlHome},
      {"\x1b[8^", keys::ctrlEnd},
      {"\x1b[Z", keys::scan(15)},  // Shift+Tab
      // The numeric keypad in application mode types what its keys show.
      {"\x1bOM", keys::enter},
      {"\x1bOj", "*"},
      {"\x1bOk", "+"},
      {"\x1bOl", ","},
      {"\x1bOm", "-"},
      {"\x1bOn", "."},
      {"\x1bOo", "/"},
      {"\x1bOX", "="},
      {"\x1bOp", "0"},
      {"\x1bOq", "1"},
      {"\x1bOr", "2"},
      {"\x1bOs", "3"},
      {"\x1bOt", "4"},
      {"\x1bOu", "5"},
      {"\x1bOv", "6"},
      {"\x1bOw", "7"},
      {"\x1bOx", "8"},
      {"\x1bOy", "9"},
  };
  for (const auto& [bytes, key] : builtIn) sequences_.push_back({bytes, key});
}

void KeyDecoder::addSequence(std::string_view bytes, std::string key) {
  if (bytes.size() < 2 || bytes[0] != esc) return;
  for (auto& s : sequences_) {
    if (s.bytes == bytes) {
      s.key = std::move(key);
      return;
    }
  }
  sequences_.push_back({std::string(bytes), std::move(key)});
}

void KeyDecoder::feed(std::string_view bytes) { buffer_.append(bytes); }

std::optional<std::string> KeyDecoder::next() {
  if (!pending_.empty()) {
    std::string key = std::move(pending_.front());
    pending_.pop_front();
    return key;
  }
  if (buffer_.empty()) return std::nullopt;
  auto first = static_cast<unsigned char>(buffer_[0]);
  if (first == esc) return decodeEscape(false);
  if (first >= 0x80) return charset_ && !charset_->utf8() ? decodeCharset(false) : decodeUtf8(false);
  return take(1, singleByte(first));
}

std::optional<std::string> KeyDecoder::expire() {
  if (!pending_.empty() || buffer_.empty()) return next();
  if (buffer_[0] == esc) return decodeEscape(true);
  if (static_cast<unsigned char>(buffer_[0]) >= 0x80) {
    return charset_ && !charset_->utf8() ? decodeCharset(true) : decodeUtf8(true);
  }
  return next();
}

std::string KeyDecoder::take(std::size_t length, std::string key) {
  buffer_.erase(0, length);
  return key;
}

std::optional<std::string> KeyDecoder::decodeEscape(bool expired) {
  // The longest known sequence at the front, unless a longer one may still come.
  const Sequence* best = nullptr;
  bool longerPossible = false;
  for (const auto& s : sequences_) {
    if (buffer_.starts_with(s.bytes)) {
      if (best == nullptr || s.bytes.size() > best->bytes.size()) best = &s;
    } else if (s.bytes.starts_with(buffer_)) {
      longerPossible = true;
    }
  }
  if (best != nullptr && (!longerPossible || expired)) return take(best->bytes.size(), best->key);
  if (longerPossible && !expired) return std::nullopt;

  const std::size_t size = buffer_.size();
  if (size == 1) return expired ? std::optional(take(1, keys::esc)) : std::nullopt;
  const auto second = static_cast<unsigned char>(buffer_[1]);

  if (second == '[' || second == 'O') {
    // A control sequence no table knows is swallowed whole, so its tail does not
    // arrive as typed characters.
    std::size_t i = 2;
    if (second == '[' && size > 2 && buffer_[2] == '[') {
      if (size > 3) return take(4, keys::scan(0));
      return expired ? std::optional(take(size, keys::scan(0))) : std::nullopt;
    }
    while (i < size && isParameter(buffer_[i])) ++i;
    if (second == '[') {
      while (i < size && isIntermediate(buffer_[i])) ++i;
    }
    if (i < size) {
      auto b = static_cast<unsigned char>(buffer_[i]);
      if (isFinal(b)) return take(i + 1, keys::scan(0));
      if (i == 2 && second == 'O') return take(2, keys::scan(*altScan('O')));
      return take(i, keys::scan(0));  // broken off by a control byte: drop what came
    }
    if (!expired) return std::nullopt;
    if (size == 2 && second == 'O') return take(2, keys::scan(*altScan('O')));
    return take(size, keys::scan(0));
  }

  if (second == esc || second < 0x20 || second >= 0x7F) return take(1, keys::esc);
  if (auto code = altScan(second)) return take(2, keys::scan(*code));
  return take(2, keys::scan(0));  // Alt with a character the PC gives no code for
}

std::optional<std::string> KeyDecoder::decodeUtf8(bool expired) {
  const auto lead = static_cast<unsigned char>(buffer_[0]);
  std::size_t length = 0;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  } else {
    return take(1, keys::scan(0));
  }
  std::size_t i = 1;
  for (; i < length && i < buffer_.size(); ++i) {
    auto b = static_cast<unsigned char>(buffer_[i]);
    if ((b & 0xC0) != 0x80) return take(i, keys::scan(0));
    c = (c << 6) | (b & 0x3F);
  }
  if (i < length) return expired ? std::optional(take(i, keys::scan(0))) : std::nullopt;
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    return take(length, keys::scan(0));
  }
  return typedKey(length, c);
}

std::optional<std::string> KeyDecoder::decodeCharset(bool expired) {
  const Charset::Decoded d = charset_->decode(buffer_);
  switch (d.kind) {
    case Charset::Decoded::character:
      if (d.c < 0x80) return take(d.length, singleByte(static_cast<unsigned char>(d.c)));
      return typedKey(d.length, d.c);
    case Charset::Decoded::incomplete:
      if (!expired) return std::nullopt;
      [[fallthrough]];
    case Charset::Decoded::invalid:
      break;
  }
  return take(d.length, keys::scan(0));
}

std::string KeyDecoder::typedKey(std::size_t length, char32_t c) {
  if (charset_ == nullptr) {
    // A picture glyph of bytes 1-31 or 127 would arrive as a control key: refuse it.
    auto byte = unicodeToCp437(c);
    if (!byte || *byte < 0x80) return take(length, keys::scan(0));
    return take(length, std::string(1, static_cast<char>(*byte)));
  }
  const std::string bytes = charset_->typed(c);
  if (bytes.empty()) return take(length, keys::scan(0));
  for (std::size_t i = 1; i < bytes.size(); ++i) pending_.emplace_back(1, bytes[i]);
  return take(length, std::string(1, bytes[0]));
}

}  // namespace tanvel
