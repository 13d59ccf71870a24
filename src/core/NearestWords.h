// nearestWords: the candidates nearest a mistyped word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tanvel {

// The candidates nearest a mistyped word, for "did you mean": those fewest edits away
// (a letter added, dropped, changed, or two side by side swapped), as long as that is
// close enough to be a slip rather than another word, and those the word begins (an
// abbreviation). None when nothing is near.
std::vector<std::string> nearestWords(std::string_view word, const std::vector<std::string>& candidates);

// "'a'", "'a' or 'b'", "'a', 'b' or 'c'".
std::string quotedChoices(const std::vector<std::string>& words);

}  // namespace tanvel
