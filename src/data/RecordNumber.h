#pragma once

#include "console/Failure.h"

namespace tanvel {

// A slot or record number, already whole: 0 fails with 63 ("Bad record number"), a
// negative one with 5.
inline int checkRecordNumber(int n, const char* where) {
  if (n == 0) throw Failure{63, where};
  if (n < 0) throw Failure{5, where};
  return n;
}

}  // namespace tanvel
