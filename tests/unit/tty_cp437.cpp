// Code page 437 to and from Unicode.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <string>

#include "core/Cp437.h"
#include "core/Text.h"

namespace tanvel {
namespace {

// Checks the code page table in both directions and the text functions beside it. cp437ToUnicode
// gives a byte's glyph; unicodeToCp437 goes back and gives nullopt for a character the page lacks.
// appendUtf8 encodes one character, cp437ToUtf8 a whole stored string, and trimmedField cuts the
// padding from stored bytes.
TEST(Cp437, GlyphsOfTheCodePage) {
  const std::pair<int, char32_t> glyphs[] = {
      {0, U' '},   {1, U'☺'},   {3, U'♥'},   {7, U'•'},   {13, U'♪'},       {22, U'▬'},
      {24, U'↑'},  {27, U'←'},  {31, U'▼'},  {32, U' '},  {65, U'A'},       {126, U'~'},
      {127, U'⌂'}, {128, U'Ç'}, {129, U'ü'}, {130, U'é'}, {156, U'£'},      {158, U'₧'},
      {171, U'½'}, {176, U'░'}, {179, U'│'}, {185, U'╣'}, {186, U'║'},      {187, U'╗'},
      {188, U'╝'}, {196, U'─'}, {200, U'╚'}, {201, U'╔'}, {204, U'╠'},      {205, U'═'},
      {219, U'█'}, {224, U'α'}, {225, U'ß'}, {227, U'π'}, {230, U'µ'},      {236, U'∞'},
      {248, U'°'}, {251, U'√'}, {253, U'²'}, {254, U'■'}, {255, U'\u00A0'},
  };
  for (auto [byte, glyph] : glyphs) {
    EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(byte)), glyph) << byte;
  }
}

TEST(Cp437, EveryGlyphMapsBackToItsByte) {
  std::set<char32_t> seen;
  // Byte 0 is left out: it shows a blank as byte 32 does, so it would count as a duplicate and
  // couldn't map back to itself.
  for (int b = 1; b < 256; ++b) {
    const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(seen.insert(glyph).second)
        << "two bytes show U+" << std::hex << static_cast<unsigned>(glyph);
    EXPECT_EQ(unicodeToCp437(glyph), b) << b;
  }
}

TEST(Cp437, CharactersOutsideTheCodePage) {
  EXPECT_EQ(unicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(unicodeToCp437(U'\U0001F600'), std::nullopt);
  EXPECT_EQ(unicodeToCp437(U'ÿ'), 152);
  // Look-alikes people type for glyphs the table gives another code point.
  EXPECT_EQ(unicodeToCp437(U'β'), 225);
  EXPECT_EQ(unicodeToCp437(U'μ'), 230);
  EXPECT_EQ(unicodeToCp437(U'Ω'), 234);
  // Control codes keep their number too, so U+0001 and the glyph ☺ both give byte 1.
  for (char32_t c = 0; c < 128; ++c) EXPECT_EQ(unicodeToCp437(c), c);
}

TEST(Cp437, Utf8Forms) {
  // A lone surrogate and a value past U+10FFFF have no UTF-8 form; both become U+FFFD, the bytes
  // EF BF BD.
  const std::pair<char32_t, std::string> forms[] = {
      {U'A', "A"},
      {U'é', "\xc3\xa9"},
      {U'╔', "\xe2\x95\x94"},
      {U'\U0001F600', "\xf0\x9f\x98\x80"},
      {0xD800, "\xef\xbf\xbd"},
      {0x110000, "\xef\xbf\xbd"},
  };
  for (const auto& [c, bytes] : forms) {
    // The x already there must survive, which shows that the bytes are added and don't replace the
    // string.
    std::string out = "x";
    appendUtf8(out, c);
    EXPECT_EQ(out, "x" + bytes) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Cp437, StoredTextBecomesGlyphsControlBytesToo) {
  EXPECT_EQ(cp437ToUtf8("\xc9\xcd\xbb\r\nA\x01\x0c\x1b\xfb"), "╔═╗♪◙A☺♀←√");
  // The length is given because a zero byte would otherwise end the text at once.
  EXPECT_EQ(cp437ToUtf8(std::string("\0\x7f", 2)), " ⌂");
  EXPECT_EQ(cp437ToUtf8("plain text"), "plain text");
  EXPECT_EQ(cp437ToUtf8(""), "");
}

// A stored field loses its trailing blanks and zero bytes, and only those: bytes that
// share a bit with the blank (0xA0, '0', '`') stay, on either side of an eight-byte step.
TEST(Cp437, AStoredFieldIsTrimmedOfBlanksAndZerosOnly) {
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes inside the second literal. Leading and inner blanks stay,
  // and a field of blanks alone becomes empty.
  const std::pair<std::string, std::string> cases[] = {
      {"Oil change" + std::string(37, ' '), "Oil change"},
      {"ab\0 \0 \0  \0 \0\0      "s, "ab"},
      {"x" + std::string(8, ' '), "x"},
      {"a\xA0" + std::string(15, ' '), "a\xA0"},
      {"1230" + std::string(8, '\0'), "1230"},
      {"`" + std::string(16, ' '), "`"},
      {std::string(47, ' '), ""},
      {" lead  in", " lead  in"},
  };
  for (const auto& [stored, trimmed] : cases) EXPECT_EQ(trimmedField(stored), trimmed);
}

}  // namespace
}  // namespace tanvel
