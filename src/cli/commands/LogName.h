// A log's name from the command line as its slot stores it, for log add and log rename.
#pragma once

// A log's name from the command line as its slot stores it, shared by log add and log
// rename.
#include <string>

#include "cli/Command.h"
#include "core/Text.h"
#include "platform/Utf8.h"
#include "data/DirectoryEntry.h"

namespace tanvel::commands {

// The name in code page 437, cut to the field as Add new log cuts it (said on the error
// stream). Refused: an empty name, control characters, characters code page 437 lacks.
inline std::string storedLogName(const Context& context, const std::string& given) {
  for (char c : given) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) context.usage("NAME: a control character cannot be stored");
  }
  StoredText stored = storedTextOfUtf8(given);
  if (!stored.problem.empty()) context.usage("NAME: " + stored.problem);
  // A name that begins with a blank is kept as typed, as Add new log keeps it.
  if (stored.bytes.find_first_not_of(' ') == std::string::npos) context.usage("NAME: give the log a name");
  if (stored.bytes.size() > DirectoryEntry::nameWidth) {
    stored.bytes.resize(DirectoryEntry::nameWidth);
    sayProblem(context.err, "warning: a name holds " + std::to_string(DirectoryEntry::nameWidth) +
                                " characters: stored as \"" + fieldText(stored.bytes) + "\"");
  }
  return stored.bytes;
}

}  // namespace tanvel::commands
