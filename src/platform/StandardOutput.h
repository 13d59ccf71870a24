// What standard output is shown on: a terminal or not, colour refused, its character set.
#pragma once

#include <string>

#include "core/LocalNumbers.h"

// What the command line's standard output is shown on, for output drawn for a person
// (the terminal chart): whether it is a terminal, and the character set the user's
// locale names for it.
namespace tanvel {

// Standard output is a terminal (isatty); a failure of the call says it is not.
bool standardOutputIsTerminal();

// The user asks for output without colour (https://no-color.org: NO_COLOR set to any
// value but an empty one), read through the seam.
bool colourRefused();

// nl_langinfo(CODESET) of the locale the environment names (LC_ALL, LC_CTYPE, LANG),
// as the full-screen program finds it after its setlocale; the process's own locale is
// left as it is, so that no other command reads numbers or bytes differently. "" when
// the environment names a locale the system does not have.
std::string userCodeset();

// How the locale the environment names for numbers and money (LC_ALL, LC_NUMERIC and
// LC_MONETARY, LANG) writes them, read the same way: for documents people read. The
// fixed form when it names none the system has.
NumberConventions userNumberConventions();

}  // namespace tanvel
