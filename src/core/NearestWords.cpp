// The edit distance behind "did you mean".
#include "core/NearestWords.h"

#include <algorithm>

#include "core/Text.h"

namespace tanvel {
namespace {

// Edits between the two, case aside, a swap of neighbours counting as one.
std::size_t editDistance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t cost = asciiLower(a[i - 1]) == asciiLower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && asciiLower(a[i - 1]) == asciiLower(b[j - 2]) && asciiLower(a[i - 2]) == asciiLower(b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[n][m];
}

// The dashes of an option are no letters of its name: "--dryrun" is one edit from
// "--dry-run", and "--x" is not near "--y".
std::string_view letters(std::string_view word) {
  while (!word.empty() && word.front() == '-') word.remove_prefix(1);
  return word;
}

}  // namespace

std::vector<std::string> nearestWords(std::string_view word, const std::vector<std::string>& candidates) {
  const std::string_view typed = letters(word);
  if (typed.empty()) return {};
  // A slip: about one edit in three letters, at least one.
  const std::size_t most = std::max<std::size_t>(1, typed.size() / 3);
  std::size_t best = most + 1;
  std::vector<std::string> nearest;
  for (const std::string& candidate : candidates) {
    const std::string_view name = letters(candidate);
    const bool abbreviation = typed.size() >= 2 && name.size() > typed.size() &&
                              equalIgnoringAsciiCase(name.substr(0, typed.size()), typed);
    const std::size_t distance = abbreviation ? 1 : editDistance(typed, name);
    if (candidate == word || distance > best) continue;
    if (distance < best) nearest.clear();
    best = distance;
    if (std::find(nearest.begin(), nearest.end(), candidate) == nearest.end()) nearest.push_back(candidate);
  }
  return nearest;
}

std::string quotedChoices(const std::vector<std::string>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += i + 1 == words.size() ? " or " : ", ";
    out += "'" + words[i] + "'";
  }
  return out;
}

}  // namespace tanvel
