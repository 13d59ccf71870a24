#pragma once

#include "platform/Sys.h"

namespace tanvel {

// Held by a command that changes several data files in turn (a log's record files
// deleted, then its slot blanked): once begun it runs to its end. SIGTERM, SIGHUP,
// SIGINT and SIGQUIT wait until the object goes, and the terminal then acts on them at
// its next wait.
class FileCommand {
 public:
  FileCommand() = default;
  FileCommand(const FileCommand&) = delete;
  FileCommand& operator=(const FileCommand&) = delete;

 private:
  EndingSignalsHeld held_;
};

}  // namespace tanvel
