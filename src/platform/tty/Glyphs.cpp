// What each cell byte is drawn with in the terminal's character set: its glyph, the
// line-drawing set, or an ASCII stand-in.
#include "platform/tty/Glyphs.h"

#include <algorithm>
#include <cstdint>

#include "core/Cp437.h"
#include "platform/tty/Charset.h"

namespace tanvel {
namespace {

// For each glyph of code page 437 beyond ASCII: the line-drawing character (terminfo's
// acsc letter, 0 for none) that comes closest, and an ASCII stand-in.
struct StandIn {
  char32_t glyph;
  char acs;
  char ascii;
};

constexpr StandIn standIns[] = {
    // Lines, single and double alike: the line-drawing set has single ones only.
    {U'─', 'q', '-'}, {U'═', 'q', '='}, {U'│', 'x', '|'}, {U'║', 'x', '|'},
    {U'┌', 'l', '+'}, {U'╔', 'l', '+'}, {U'╒', 'l', '+'}, {U'╓', 'l', '+'},
    {U'┐', 'k', '+'}, {U'╗', 'k', '+'}, {U'╕', 'k', '+'}, {U'╖', 'k', '+'},
    {U'└', 'm', '+'}, {U'╚', 'm', '+'}, {U'╘', 'm', '+'}, {U'╙', 'm', '+'},
    {U'┘', 'j', '+'}, {U'╝', 'j', '+'}, {U'╛', 'j', '+'}, {U'╜', 'j', '+'},
    {U'├', 't', '+'}, {U'╠', 't', '+'}, {U'╞', 't', '+'}, {U'╟', 't', '+'},
    {U'┤', 'u', '+'}, {U'╣', 'u', '+'}, {U'╡', 'u', '+'}, {U'╢', 'u', '+'},
    {U'┬', 'w', '+'}, {U'╦', 'w', '+'}, {U'╤', 'w', '+'}, {U'╥', 'w', '+'},
    {U'┴', 'v', '+'}, {U'╩', 'v', '+'}, {U'╧', 'v', '+'}, {U'╨', 'v', '+'},
    {U'┼', 'n', '+'}, {U'╬', 'n', '+'}, {U'╪', 'n', '+'}, {U'╫', 'n', '+'},
    {U'∟', 'm', '+'}, {U'▬', 'q', '-'},
    // Blocks.
    {U'░', 'a', ':'}, {U'▒', 'a', '#'}, {U'▓', 'a', '#'}, {U'█', '0', '#'},
    {U'▄', '0', '#'}, {U'▀', '0', '#'}, {U'▌', '0', '#'}, {U'▐', '0', '#'},
    {U'■', '0', '#'},
    // Arrows and pointers.
    {U'↑', '-', '^'}, {U'↓', '.', 'v'}, {U'→', '+', '>'}, {U'←', ',', '<'},
    {U'▲', '-', '^'}, {U'▼', '.', 'v'}, {U'►', '+', '>'}, {U'◄', ',', '<'},
    {U'↕', 0, '|'},   {U'↨', 0, '|'},   {U'↔', 0, '-'},
    // Symbols the line-drawing set has.
    {U'°', 'f', 'o'}, {U'±', 'g', '+'}, {U'·', '~', '.'}, {U'∙', '~', '.'},
    {U'•', '~', 'o'}, {U'≤', 'y', '<'}, {U'≥', 'z', '>'}, {U'π', '{', 'p'},
    {U'£', '}', 'L'}, {U'♦', '`', '*'},
    // The rest: a letter or sign that reads alike.
    {U'☺', 0, 'o'}, {U'☻', 0, 'o'}, {U'♥', 0, '*'}, {U'♣', 0, '*'}, {U'♠', 0, '*'},
    {U'◘', 0, 'o'}, {U'○', 0, 'o'}, {U'◙', 0, 'o'}, {U'♂', 0, 'o'}, {U'♀', 0, 'o'},
    {U'♪', 0, 'd'}, {U'♫', 0, 'd'}, {U'☼', 0, '*'}, {U'‼', 0, '!'}, {U'¶', 0, 'P'},
    {U'§', 0, 'S'}, {U'⌂', 0, '^'},
    {U'Ç', 0, 'C'}, {U'ü', 0, 'u'}, {U'é', 0, 'e'}, {U'â', 0, 'a'}, {U'ä', 0, 'a'},
    {U'à', 0, 'a'}, {U'å', 0, 'a'}, {U'ç', 0, 'c'}, {U'ê', 0, 'e'}, {U'ë', 0, 'e'},
    {U'è', 0, 'e'}, {U'ï', 0, 'i'}, {U'î', 0, 'i'}, {U'ì', 0, 'i'}, {U'Ä', 0, 'A'},
    {U'Å', 0, 'A'}, {U'É', 0, 'E'}, {U'æ', 0, 'a'}, {U'Æ', 0, 'A'}, {U'ô', 0, 'o'},
    {U'ö', 0, 'o'}, {U'ò', 0, 'o'}, {U'û', 0, 'u'}, {U'ù', 0, 'u'}, {U'ÿ', 0, 'y'},
    {U'Ö', 0, 'O'}, {U'Ü', 0, 'U'}, {U'¢', 0, 'c'}, {U'¥', 0, 'Y'}, {U'₧', 0, 'P'},
    {U'ƒ', 0, 'f'}, {U'á', 0, 'a'}, {U'í', 0, 'i'}, {U'ó', 0, 'o'}, {U'ú', 0, 'u'},
    {U'ñ', 0, 'n'}, {U'Ñ', 0, 'N'}, {U'ª', 0, 'a'}, {U'º', 0, 'o'}, {U'¿', 0, '?'},
    {U'⌐', 0, '-'}, {U'¬', 0, '-'}, {U'½', 0, '%'}, {U'¼', 0, '%'}, {U'¡', 0, '!'},
    {U'«', 0, '<'}, {U'»', 0, '>'}, {U'α', 0, 'a'}, {U'ß', 0, 'B'}, {U'Γ', 0, 'G'},
    {U'Σ', 0, 'S'}, {U'σ', 0, 's'}, {U'µ', 0, 'u'}, {U'τ', 0, 't'}, {U'Φ', 0, 'F'},
    {U'Θ', 0, 'O'}, {U'Ω', 0, 'O'}, {U'δ', 0, 'd'}, {U'∞', 0, '8'}, {U'φ', 0, 'f'},
    {U'ε', 0, 'e'}, {U'∩', 0, 'n'}, {U'≡', 0, '='}, {U'⌠', 0, '('}, {U'⌡', 0, ')'},
    {U'÷', 0, '/'}, {U'≈', 0, '~'}, {U'√', 0, 'v'}, {U'ⁿ', 0, 'n'}, {U'²', 0, '2'},
    {U'\u00A0', 0, ' '},
};

const StandIn* standInFor(char32_t glyph) {
  auto it = std::find_if(std::begin(standIns), std::end(standIns),
                         [&](const StandIn& s) { return s.glyph == glyph; });
  return it == std::end(standIns) ? nullptr : it;
}

// acsc lists pairs: the line-drawing letter, then what the terminal is sent for it.
// Only a printable ASCII byte will do: some entries (ansi) send PC bytes and control
// bytes instead, which a terminal of another kind would take for something else.
char acsByteFor(std::string_view acsPairs, char letter) {
  for (std::size_t i = 0; i + 1 < acsPairs.size(); i += 2) {
    if (acsPairs[i] == letter) {
      const char b = acsPairs[i + 1];
      return b > ' ' && b < 0x7F ? b : 0;
    }
  }
  return 0;
}

}  // namespace

GlyphTable glyphTable(Charset& charset, std::string_view acsPairs) {
  GlyphTable table;
  for (int b = 0; b < 256; ++b) {
    const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(b));
    Glyph& out = table[static_cast<std::size_t>(b)];
    if (charset.utf8()) {
      appendUtf8(out.bytes, glyph);
      continue;
    }
    if (auto bytes = charset.encode(glyph)) {
      out.bytes = *bytes;
      continue;
    }
    const StandIn* standIn = standInFor(glyph);
    if (standIn == nullptr) {
      out.bytes = "?";
    } else if (char acs = standIn->acs != 0 ? acsByteFor(acsPairs, standIn->acs) : 0; acs != 0) {
      out.bytes = std::string(1, acs);
      out.alternate = true;
    } else {
      out.bytes = std::string(1, standIn->ascii);
    }
  }
  return table;
}

}  // namespace tanvel
