// What each cell byte is drawn with in the terminal's character set.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tanvel {

class Charset;

// What the terminal is sent for one cell byte.
struct Glyph {
  std::string bytes;
  bool alternate = false;  // drawn from the terminal's line-drawing set (smacs ... rmacs)
  bool operator==(const Glyph&) const = default;
};
using GlyphTable = std::array<Glyph, 256>;

// The glyph of every code page 437 byte on a terminal with this character set. UTF-8
// takes the glyphs as they are. Another set takes each glyph it holds; what it cannot
// hold comes from the line-drawing set where `acsPairs` (terminfo acsc; empty when the
// terminal has none) offers a close one: double lines as single ones, the blocks, the
// arrows. Anything else gets a close ASCII stand-in.
GlyphTable glyphTable(Charset& charset, std::string_view acsPairs);

}  // namespace tanvel
