// The few terminfo calls the backend makes.
#pragma once

#include <string>

// The few terminfo calls the backend makes, kept apart because <term.h> defines a
// macro for every capability name (lines, columns, ...) and would break other code.
namespace tanvel::terminfo {

// Loads the entry of `name` for output to `fd`; on failure `error` says why.
bool load(const char* name, int fd, std::string& error);
void unload();

// A capability of the loaded entry; empty, -1 or false when the entry lacks it.
std::string text(const char* capability);
int number(const char* capability);
bool flag(const char* capability);

// A parameterised capability filled in (tiparm).
std::string fill(const std::string& format, int p1, int p2 = 0);

}  // namespace tanvel::terminfo
