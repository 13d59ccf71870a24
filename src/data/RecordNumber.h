// The one check of a slot or record number.
#pragma once

#include "core/Failure.h"

namespace tanvel {

// A slot or record number, already whole: 0 fails with 63 ("Bad record number"), a
// negative one with 5.
inline int checkRecordNumber(int n, const char* where) {
  if (n == 0) throw Failure{Failure::badRecordNumber, where};
  if (n < 0) throw Failure{Failure::illegalFunctionCall, where};
  return n;
}

}  // namespace tanvel
