// Pattern: a regular expression of the import's rules.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// A regular expression of the import's rules, through PCRE2: Perl's syntax, UTF-8 texts,
// compiled once (and to machine code where the system allows) and matched against
// every row.
namespace tanvel {

// The steps of backtracking one match may take before it gives up.
inline constexpr unsigned patternMatchLimit = 1000000;
// The steps all the matches of one import may take together: a pattern that stays just
// under the limit of one match on every row would otherwise hold the folder's lock for
// a minute on a full log, where a cell's pattern takes a handful of steps.
inline constexpr std::uint64_t patternStepBudget = 250000000;

// What is left of the budget of one import's matches.
struct PatternSteps {
  std::uint64_t left = patternStepBudget;
};

class Pattern {
 public:
  // `caseless` for the rules' /.../i. A pattern that does not compile leaves the object
  // empty and says why in problem().
  Pattern(std::string_view expression, bool caseless);
  ~Pattern();
  Pattern(Pattern&&) noexcept;
  Pattern& operator=(Pattern&&) noexcept;

  const std::string& problem() const { return problem_; }
  // Whether the pattern matches anywhere in the text (^ and $ anchor it). A text that is
  // not UTF-8 matches only where its valid stretches do. A match PCRE2 gives up on (its
  // limit of backtracking, or the steps left) is said in `error`, and is no match.
  bool matches(std::string_view text, PatternSteps& steps, std::string& error) const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled_;
  std::string problem_;
};

}  // namespace tanvel
