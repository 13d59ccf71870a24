// The ending signals held while a change of several data files runs to its end.
#pragma once

#include "platform/Sys.h"

namespace tanvel {

// Held by a command that changes several data files in turn (a log's record files
// deleted, then its slot blanked) from its first write to its last, so that once begun
// it runs to its end: SIGTERM, SIGHUP, SIGINT and SIGQUIT wait until the object goes,
// and the terminal then acts on them at its next wait.
class SignalsHeldUntilWritten {
 public:
  SignalsHeldUntilWritten() = default;
  SignalsHeldUntilWritten(const SignalsHeldUntilWritten&) = delete;
  SignalsHeldUntilWritten& operator=(const SignalsHeldUntilWritten&) = delete;

 private:
  EndingSignalsHeld held_;
};

}  // namespace tanvel
