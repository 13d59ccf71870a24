// The system-call table changed for a test and put back.
#include "support/SysOverride.h"

#include <array>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tanvel::test {
namespace {

struct Failing {
  SysCall call;
  int error, first, last;  // call numbers, from 1
};

struct State {
  sys::Calls saved{};
  sys::Calls next{};
  std::array<int, sysCallCount> counts{};
  std::vector<Failing> failing;

  // Counts the call and gives the errno it is to fail with, 0 for none.
  int take(SysCall call) {
    const int n = ++counts[static_cast<std::size_t>(call)];
    for (const Failing& f : failing) {
      if (f.call == call && n >= f.first && n <= f.last) return f.error;
    }
    return 0;
  }
};

State* active = nullptr;

}  // namespace

SysOverride::SysOverride() {
  if (active != nullptr) throw std::logic_error("one SysOverride at a time");
  active = new State;
  active->saved = sys::calls();
  active->next = sys::calls();
  sys::Calls& table = sys::calls();
  // Each entry counts, fails when told to, and otherwise calls on through next.
#define TANVEL_HOOK(name, Result, Parameters, failed)        \
  table.name = [](auto... args) -> Result {                 \
    if (const int error = active->take(SysCall::name)) {    \
      errno = error;                                        \
      return failed;                                        \
    }                                                       \
    return active->next.name(args...);                      \
  };
  TANVEL_SYS_CALLS(TANVEL_HOOK)
#undef TANVEL_HOOK
}

SysOverride::~SysOverride() {
  sys::calls() = active->saved;
  delete active;
  active = nullptr;
}

SysOverride& SysOverride::fail(SysCall call, int error, int nth, int times) {
  active->failing.push_back({call, error, nth, nth + times - 1});
  return *this;
}

SysOverride& SysOverride::failFrom(SysCall call, int error, int nth) {
  active->failing.push_back({call, error, nth, std::numeric_limits<int>::max()});
  return *this;
}

SysOverride& SysOverride::clearFailures() {
  active->failing.clear();
  return *this;
}

int SysOverride::count(SysCall call) const { return active->counts[static_cast<std::size_t>(call)]; }

sys::Calls& SysOverride::next() { return active->next; }

}  // namespace tanvel::test
