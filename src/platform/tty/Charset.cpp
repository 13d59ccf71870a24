// The terminal's character set through glibc iconv: the one place that converts between
// it and the glyphs of code page 437.
#include "platform/tty/Charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>

#include "core/Cp437.h"

namespace tanvel {

struct Charset::Converter {
  explicit Converter(iconv_t handle) : cd(handle) {}
  ~Converter() { ::iconv_close(cd); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t cd;
};

namespace {

bool namesUtf8(std::string name) {
  std::erase_if(name, [](char c) { return c == '-' || c == '_'; });
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
  return name == "UTF8";
}

std::string utf8Of(char32_t c) {
  std::string out;
  appendUtf8(out, c);
  return out;
}

// The one character iconv wrote, in UTF-8.
std::optional<char32_t> firstOfUtf8(std::string_view s) {
  if (s.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(s[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (s.size() != length) return std::nullopt;
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return c;
}

}  // namespace

std::unique_ptr<Charset::Converter> Charset::open(const std::string& to, const std::string& from) {
  iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return std::make_unique<Converter>(cd);
}

Charset::Charset(std::string codeset) : name_(std::move(codeset)), utf8_(namesUtf8(name_)) {
  toCp437Loosely_ = open("IBM437//TRANSLIT", "UTF-8");
  if (utf8_) return;
  toTerminal_ = open(name_, "UTF-8");
  fromTerminal_ = open("UTF-8", name_);
}

Charset::~Charset() = default;

std::string Charset::ofLocale() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && *codeset != '\0' ? codeset : "ANSI_X3.4-1968";
}

std::optional<std::string> Charset::convert(Converter* converter, std::string_view input) {
  if (converter == nullptr) return std::nullopt;
  ::iconv(converter->cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
  std::string in(input);
  char out[64];
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out;
  std::size_t outLeft = sizeof out;
  if (::iconv(converter->cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  // The shift back to the initial state, for the stateful sets.
  if (::iconv(converter->cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  return std::string(out, static_cast<std::size_t>(outPtr - out));
}

std::optional<std::string> Charset::encode(char32_t c) {
  if (utf8_) return utf8Of(c);
  if (toTerminal_ == nullptr) {
    if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
    return std::nullopt;
  }
  auto bytes = convert(toTerminal_.get(), utf8Of(c));
  if (!bytes || bytes->empty()) return std::nullopt;
  if (bytes->size() == 1) {
    const auto b = static_cast<unsigned char>((*bytes)[0]);
    if (b < 0x20 || b == 0x7F) return std::nullopt;
    return bytes;
  }
  // Several bytes may still be one column (EUC, GB18030), or two: ask the locale.
  if (::wcwidth(static_cast<wchar_t>(c)) != 1) return std::nullopt;
  return bytes;
}

Charset::Decoded Charset::decode(std::string_view bytes) {
  if (fromTerminal_ == nullptr) return {Decoded::invalid, 1, 0};
  constexpr std::size_t longest = 8;
  for (std::size_t length = 1; length <= bytes.size() && length <= longest; ++length) {
    ::iconv(fromTerminal_->cd, nullptr, nullptr, nullptr, nullptr);
    std::string in(bytes.substr(0, length));
    char out[16];
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out;
    std::size_t outLeft = sizeof out;
    const std::size_t done = ::iconv(fromTerminal_->cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (done == static_cast<std::size_t>(-1)) {
      if (errno == EINVAL) continue;  // the character needs more bytes
      return {Decoded::invalid, 1, 0};
    }
    auto c = firstOfUtf8(std::string_view(out, static_cast<std::size_t>(outPtr - out)));
    if (!c) return {Decoded::invalid, length, 0};
    return {Decoded::character, length, *c};
  }
  if (bytes.size() < longest) return {Decoded::incomplete, bytes.size(), 0};
  return {Decoded::invalid, 1, 0};
}

std::string Charset::typed(char32_t c) {
  if (auto byte = unicodeToCp437(c); byte && *byte >= 0x80) {
    return std::string(1, static_cast<char>(*byte));
  }
  auto bytes = convert(toCp437Loosely_.get(), utf8Of(c));
  if (!bytes || bytes->empty()) return {};
  for (char b : *bytes) {
    const auto u = static_cast<unsigned char>(b);
    // glibc's "?" stands for a character it has no transliteration for.
    if (u < 0x20 || u == 0x7F || b == '?') return {};
  }
  return *bytes;
}

}  // namespace tanvel
