// The one setter of a fixed-width text field.
#pragma once

#include <cstddef>
#include <string_view>

namespace tanvel {

// A fixed-width text field of a slot or record: the text left-justified, cut at the
// width or filled out with blanks.
inline void setFixedField(char* field, std::size_t width, std::string_view text) {
  for (std::size_t i = 0; i < width; ++i) field[i] = i < text.size() ? text[i] : ' ';
}

}  // namespace tanvel
