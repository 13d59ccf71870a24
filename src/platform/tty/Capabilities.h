// What the terminfo entry says the terminal can do, and its keys.
#pragma once

#include <string_view>

#include "platform/tty/KeyDecoder.h"
#include "platform/tty/ScreenPainter.h"

// What the loaded terminfo entry says the terminal can do, read once at start.
namespace tanvel::tty {

// The output capabilities of the entry; `term` names terminals known to take the cursor
// style though their entry does not say so.
OutputCaps loadCaps(std::string_view term);
// The entry's key sequences, added to those the decoder knows.
void addTerminfoKeys(KeyDecoder& decoder);

}  // namespace tanvel::tty
