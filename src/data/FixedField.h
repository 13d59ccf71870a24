// The one setter of a fixed-width text field.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace tanvel {

// A fixed-width text field of a slot or record: the text left-justified, cut at the
// width or filled out with blanks.
inline void setFixedField(char* field, std::size_t width, std::string_view text) {
  const std::size_t kept = text.size() < width ? text.size() : width;
  if (kept > 0) std::memcpy(field, text.data(), kept);
  std::memset(field + kept, ' ', width - kept);
}

}  // namespace tanvel
