// SysOverride: the seam's calls counted and failed by name.
#pragma once

#include <cerrno>
#include <iterator>

#include "platform/Sys.h"

namespace tanvel::test {

// The entries of sys::Calls, by name, in the table's order.
enum class SysCall {
#define TANVEL_SYS_NAME(name, Result, Parameters, failed) name,
  TANVEL_SYS_CALLS(TANVEL_SYS_NAME)
#undef TANVEL_SYS_NAME
};
inline constexpr const char* sysCallNames[] = {
#define TANVEL_SYS_NAME(name, Result, Parameters, failed) #name,
    TANVEL_SYS_CALLS(TANVEL_SYS_NAME)
#undef TANVEL_SYS_NAME
};
inline constexpr int sysCallCount = static_cast<int>(std::size(sysCallNames));

// The system-call table overridden for one scope, and put back as it was when the
// override goes. While it lives every call through the table is counted, chosen calls
// fail with an errno value without reaching the system, and any entry can be given a
// function of the test's own (next()). One override at a time.
class SysOverride {
 public:
  SysOverride();
  ~SysOverride();
  SysOverride(const SysOverride&) = delete;
  SysOverride& operator=(const SysOverride&) = delete;

  // Calls nth to nth + times - 1 of the entry, counted from the override's start, fail
  // with `error`.
  SysOverride& fail(SysCall call, int error, int nth = 1, int times = 1);
  // Every call of the entry from the nth on fails with `error`.
  SysOverride& failFrom(SysCall call, int error, int nth = 1);
  // The nth call fails with EINTR, as a signal that arrives during it makes it fail.
  SysOverride& interrupt(SysCall call, int nth = 1) { return fail(call, EINTR, nth); }
  // The failures set so far are dropped; the counts go on.
  SysOverride& clearFailures();

  // The calls of the entry since the override began, failed ones included.
  int count(SysCall call) const;

  // What each entry calls when it does not fail: the real calls at first. A function
  // put here reaches the system through sys::realCalls().
  sys::Calls& next();
};

}  // namespace tanvel::test
