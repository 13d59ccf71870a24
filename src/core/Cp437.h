// Code page 437 to and from Unicode, a table, and UTF-8 out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The program keeps its text in code page 437, the PC's character set; terminals and
// printers of today take Unicode. These convert between the two.
namespace tanvel {

// The glyph a cell byte shows: 0 is a blank, 1-31 and 127 are the PC's picture glyphs.
char32_t cp437ToUnicode(std::uint8_t byte);

// The byte that shows this character, if code page 437 has it. ASCII maps to itself;
// a few look-alikes (Greek beta for sharp s, micro sign and mu ...) share a byte.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);

// Appends the UTF-8 form; a value that is no character (a surrogate, past U+10FFFF)
// becomes U+FFFD.
void appendUtf8(std::string& out, char32_t character);

// Stored text in UTF-8, every byte as the screen shows it: 0 a blank, 1-31 and 127 the
// PC's picture glyphs, so no stored byte reaches a printer or a file as a control.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace tanvel
