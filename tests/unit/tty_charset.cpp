// The terminal's character set: the glyph every code page 437 byte is drawn with, and
// what typed characters become.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/Cp437.h"
#include "platform/tty/Charset.h"
#include "platform/tty/Glyphs.h"

namespace tanvel {
namespace {

// The line-drawing sets of two real terminfo entries: xterm has no arrows and no solid
// block; the Linux console has both.
constexpr const char* xtermAcs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr const char* linuxAcs = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

Glyph plain(const std::string& bytes) { return Glyph{bytes, false}; }
Glyph drawn(char acs) { return Glyph{std::string(1, acs), true}; }

// Transliteration follows the LC_CTYPE locale, as it does in the program.
class InLocale {
 public:
  explicit InLocale(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    if (std::setlocale(LC_CTYPE, name) == nullptr) ADD_FAILURE() << "no locale " << name;
  }
  ~InLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST(GlyphTable, Utf8SendsEveryGlyphAsItIs) {
  Charset utf8("UTF-8");
  const GlyphTable table = glyphTable(utf8, xtermAcs);
  for (int b = 0; b < 256; ++b) {
    std::string bytes;
    appendUtf8(bytes, cp437ToUnicode(static_cast<std::uint8_t>(b)));
    EXPECT_EQ(table[b], plain(bytes)) << b;
  }
}

TEST(GlyphTable, Latin1KeepsItsOwnCharactersAndDrawsTheRestFromTheLineDrawingSet) {
  Charset latin1("ISO-8859-1");
  const GlyphTable xterm = glyphTable(latin1, xtermAcs);
  const GlyphTable linux = glyphTable(latin1, linuxAcs);
  const GlyphTable none = glyphTable(latin1, "");
  struct Case {
    int byte;
    Glyph xterm, linux, none;
  };
  const Case cases[] = {
      {0, plain(" "), plain(" "), plain(" ")},
      {'A', plain("A"), plain("A"), plain("A")},
      {130, plain("\xe9"), plain("\xe9"), plain("\xe9")},  // é
      {137, plain("\xeb"), plain("\xeb"), plain("\xeb")},  // ë
      {225, plain("\xdf"), plain("\xdf"), plain("\xdf")},  // ß
      {248, plain("\xb0"), plain("\xb0"), plain("\xb0")},  // °
      {255, plain("\xa0"), plain("\xa0"), plain("\xa0")},  // no-break space
      // The frames' double lines become single ones.
      {201, drawn('l'), drawn('l'), plain("+")},  // ╔
      {205, drawn('q'), drawn('q'), plain("=")},  // ═
      {187, drawn('k'), drawn('k'), plain("+")},  // ╗
      {186, drawn('x'), drawn('x'), plain("|")},  // ║
      {200, drawn('m'), drawn('m'), plain("+")},  // ╚
      {188, drawn('j'), drawn('j'), plain("+")},  // ╝
      {204, drawn('t'), drawn('t'), plain("+")},  // ╠
      {185, drawn('u'), drawn('u'), plain("+")},  // ╣
      {196, drawn('q'), drawn('q'), plain("-")},  // ─
      {22, drawn('q'), drawn('q'), plain("-")},   // ▬, under column heads
      {176, drawn('a'), drawn('a'), plain(":")},  // ░
      {219, plain("#"), drawn('0'), plain("#")},  // █
      {24, plain("^"), drawn('-'), plain("^")},   // ↑, the ends of an entry field
      {26, plain(">"), drawn('+'), plain(">")},   // →
      {251, plain("v"), plain("v"), plain("v")},  // √, the due mark
      {227, drawn('{'), drawn('{'), plain("p")},  // π
      {1, plain("o"), plain("o"), plain("o")},    // ☺
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xterm[c.byte], c.xterm) << c.byte;
    EXPECT_EQ(linux[c.byte], c.linux) << c.byte;
    EXPECT_EQ(none[c.byte], c.none) << c.byte;
  }
}

TEST(GlyphTable, AsciiTerminalsGetOnlyPrintableAsciiBytes) {
  // As LANG=C names it; and a set iconv does not know is taken for ASCII.
  for (const char* name : {"ANSI_X3.4-1968", "NO-SUCH-CHARSET"}) {
    SCOPED_TRACE(name);
    Charset ascii(name);
    for (const char* acs : {linuxAcs, ""}) {
      const GlyphTable table = glyphTable(ascii, acs);
      for (int b = 0; b < 256; ++b) {
        ASSERT_EQ(table[b].bytes.size(), 1u) << b;
        const char c = table[b].bytes[0];
        EXPECT_TRUE(c >= ' ' && c < 0x7F) << b;
        EXPECT_TRUE(c != '?' || b == '?' || b == 168) << b << " has no stand-in";
        EXPECT_TRUE(*acs != '\0' || !table[b].alternate) << b;
      }
      EXPECT_EQ(table[137], plain("e"));  // ë
      EXPECT_EQ(table[201], *acs != '\0' ? drawn('l') : plain("+"));
    }
  }
}

TEST(Charset, TypedCharactersBecomeCodePage437OrTheirTransliteration) {
  InLocale locale("C.UTF-8");
  Charset utf8("UTF-8");
  const std::pair<char32_t, std::string> cases[] = {
      {U'ë', "\x89"}, {U'é', "\x82"}, {U'½', "\xab"}, {U'╔', "\xc9"},
      {U'Š', "S"},    {U'–', "-"},    {U'€', "EUR"},  {U'Œ', "OE"},
      // The glyph of byte 7 would be a control key; its transliteration is not.
      {U'•', "o"},
      // Nothing to type: no transliteration.
      {U'中', ""},    {U'✓', ""},     {U'\U0001F600', ""},
  };
  for (const auto& [c, keys] : cases) {
    EXPECT_EQ(utf8.typed(c), keys) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Charset, DecodesTheTerminalsBytes) {
  using D = Charset::Decoded;
  Charset latin1("ISO-8859-1");
  D d = latin1.decode("\xeb" "x");
  EXPECT_EQ(d.kind, D::character);
  EXPECT_EQ(d.length, 1u);
  EXPECT_EQ(d.c, U'ë');

  Charset ascii("ANSI_X3.4-1968");
  d = ascii.decode("\xeb");
  EXPECT_EQ(d.kind, D::invalid);
  EXPECT_EQ(d.length, 1u);

  // A set of several bytes a character: the first byte alone waits for the next.
  Charset eucJp("EUC-JP");
  EXPECT_EQ(eucJp.decode("\xa4").kind, D::incomplete);
  d = eucJp.decode("\xa4\xa2" "a");
  EXPECT_EQ(d.kind, D::character);
  EXPECT_EQ(d.length, 2u);
  EXPECT_EQ(d.c, U'あ');
  EXPECT_EQ(eucJp.decode("\xa4" "a").kind, D::invalid);
}

}  // namespace
}  // namespace tanvel
