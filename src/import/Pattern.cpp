// The rules' patterns through PCRE2, loaded by the first of them.
#include "import/Pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <new>

#include "platform/SharedLibrary.h"

namespace tanvel {
namespace {

TANVEL_DLOPEN_NOTE(pcre2Note, TANVEL_PCRE2_SONAME, "import-rules", "regular expressions of the import rules");

// PCRE2, loaded by the first pattern of a rules file.
struct Pcre2Library {
  SharedLibrary library{TANVEL_PCRE2_SONAME, "the import rules' patterns"};
  TANVEL_LIBRARY_FUNCTION(pcre2_compile)
  TANVEL_LIBRARY_FUNCTION(pcre2_code_free)
  TANVEL_LIBRARY_FUNCTION(pcre2_get_error_message)
  TANVEL_LIBRARY_FUNCTION(pcre2_jit_compile)
  TANVEL_LIBRARY_FUNCTION(pcre2_match)
  TANVEL_LIBRARY_FUNCTION(pcre2_match_context_create)
  TANVEL_LIBRARY_FUNCTION(pcre2_match_context_free)
  TANVEL_LIBRARY_FUNCTION(pcre2_set_match_limit)
  TANVEL_LIBRARY_FUNCTION(pcre2_match_data_create_from_pattern)
  TANVEL_LIBRARY_FUNCTION(pcre2_match_data_free)
};

const Pcre2Library& pcre2() {
  static const Pcre2Library library;
  return library;
}

}  // namespace

struct Pattern::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_data* match = nullptr;
  pcre2_match_context* context = nullptr;
  ~Compiled() {
    pcre2().pcre2_match_context_free(context);
    pcre2().pcre2_match_data_free(match);
    pcre2().pcre2_code_free(code);
  }
};

namespace {

// The limit of a match's first run: what a cell's pattern takes (a handful of steps) and
// more, so that the budget is charged that for most matches.
constexpr std::uint64_t firstLimit = 16;

std::string errorText(int error) {
  PCRE2_UCHAR message[256];
  if (pcre2().pcre2_get_error_message(error, message, sizeof message) < 0) return "error " + std::to_string(error);
  return reinterpret_cast<const char*>(message);
}

}  // namespace

Pattern::Pattern(std::string_view expression, bool caseless) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  const uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | (caseless ? PCRE2_CASELESS : 0);
  pcre2_code* code = pcre2().pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(), options,
                                   &error, &offset, nullptr);
  if (!code) {
    problem_ = errorText(error) + " at offset " + std::to_string(offset);
    return;
  }
  compiled_ = std::make_unique<Compiled>();
  compiled_->code = code;
  // Where the system allows no code to be made at run time, the interpreter matches.
  pcre2().pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  compiled_->match = pcre2().pcre2_match_data_create_from_pattern(code, nullptr);
  compiled_->context = pcre2().pcre2_match_context_create(nullptr);
  if (!compiled_->match || !compiled_->context) throw std::bad_alloc();
}

Pattern::~Pattern() = default;
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;

bool Pattern::matches(std::string_view text, PatternSteps& steps, std::string& error) const {
  if (!compiled_) return false;
  // PCRE2 tells only whether a match stayed within its limit, not the steps it took; so
  // a match runs under limits growing fourfold and is charged each limit it ran under:
  // at most about five times its steps, and a cell's match runs once.
  for (std::uint64_t limit = firstLimit;; limit *= 4) {
    limit = std::min({limit, std::uint64_t{patternMatchLimit}, steps.left});
    if (limit == 0) {
      error = "the " + std::to_string(patternStepBudget) + " steps all the rows' matches may take are spent";
      return false;
    }
    pcre2().pcre2_set_match_limit(compiled_->context, static_cast<uint32_t>(limit));
    const int result = pcre2().pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                           0, compiled_->match, compiled_->context);
    steps.left -= limit;
    if (result >= 0) return true;
    if (result == PCRE2_ERROR_NOMEMORY) throw std::bad_alloc();
    if (result == PCRE2_ERROR_MATCHLIMIT && limit < patternMatchLimit) continue;
    if (result != PCRE2_ERROR_NOMATCH) error = errorText(result);
    return false;
  }
}

}  // namespace tanvel
