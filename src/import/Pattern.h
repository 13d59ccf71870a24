// Pattern: a regular expression of the import's rules.
#pragma once

#include <memory>
#include <string>
#include <string_view>

// A regular expression of the import's rules, through PCRE2: Perl's syntax, UTF-8 texts,
// compiled once (and to machine code where the system allows) and matched against
// every row.
namespace tanvel {

// The steps of backtracking one match may take before it gives up.
inline constexpr unsigned patternMatchLimit = 1000000;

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
  // limit of backtracking) is said in `error`, and is no match.
  bool matches(std::string_view text, std::string& error) const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled_;
  std::string problem_;
};

}  // namespace tanvel
