// FUZZ_CHECK: the rule check of the fuzz targets over outside input.
#pragma once

// The rule check of the fuzz targets over readers of outside input, which need no
// screen: a broken rule ends the process, so libFuzzer keeps the input as a crash.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition, what)                                                               \
  do {                                                                                            \
    if (!(condition)) {                                                                           \
      std::fprintf(stderr, "%s:%d: %s\n%s\n", __FILE__, __LINE__, #condition, std::string(what).c_str()); \
      std::abort();                                                                               \
    }                                                                                             \
  } while (false)
