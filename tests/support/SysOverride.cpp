#include "support/SysOverride.h"

#include <array>
#include <limits>
#include <stdexcept>
#include <type_traits>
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

template <typename Result>
Result failed() {
  if constexpr (std::is_pointer_v<Result>) {
    return nullptr;
  } else {
    return static_cast<Result>(-1);
  }
}

}  // namespace

SysOverride::SysOverride() {
  if (active != nullptr) throw std::logic_error("one SysOverride at a time");
  active = new State;
  active->saved = sys::calls();
  active->next = sys::calls();
  sys::Calls& table = sys::calls();
  // Each entry counts, fails when told to, and otherwise calls on through next.
#define TANVEL_HOOK(entry)                                                                  \
  table.entry = [](auto... args) -> decltype(active->next.entry(args...)) {                 \
    if (const int error = active->take(SysCall::entry)) {                                   \
      errno = error;                                                                        \
      return failed<decltype(active->next.entry(args...))>();                               \
    }                                                                                       \
    return active->next.entry(args...);                                                     \
  };
  TANVEL_HOOK(open)
  TANVEL_HOOK(close)
  TANVEL_HOOK(pread)
  TANVEL_HOOK(pwrite)
  TANVEL_HOOK(write)
  TANVEL_HOOK(fsync)
  TANVEL_HOOK(fdatasync)
  TANVEL_HOOK(ftruncate)
  TANVEL_HOOK(fstat)
  TANVEL_HOOK(stat)
  TANVEL_HOOK(lstat)
  TANVEL_HOOK(access)
  TANVEL_HOOK(fchmod)
  TANVEL_HOOK(rename)
  TANVEL_HOOK(unlink)
  TANVEL_HOOK(flock)
  TANVEL_HOOK(opendir)
  TANVEL_HOOK(readdir)
  TANVEL_HOOK(closedir)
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
