// The terminfo calls, apart from the rest of the backend.
#include "platform/tty/Terminfo.h"

// Last, so its capability macros reach nothing but this file's own code.
#include <curses.h>
#include <term.h>

namespace tanvel::terminfo {
namespace {

// Padding ($<5>, $<2*/>) is for tputs; the backend writes strings itself and today's
// terminals need no delays.
std::string withoutPadding(const char* value) {
  std::string out;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end != '\0' && *end != '>') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

}  // namespace

bool load(const char* name, int fd, std::string& error) {
  unload();  // one terminal at a time; setupterm would leave the old entry allocated
  int status = 0;
  if (setupterm(name, fd, &status) == OK) return true;
  error = status == 0 ? "the terminal type is not known to terminfo"
                      : "the terminfo database could not be found";
  return false;
}

void unload() {
  if (cur_term != nullptr) del_curterm(cur_term);
  cur_term = nullptr;
}

std::string text(const char* capability) {
  const char* value = tigetstr(capability);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return withoutPadding(value);
}

int number(const char* capability) {
  int value = tigetnum(capability);
  return value < 0 ? -1 : value;
}

bool flag(const char* capability) { return tigetflag(capability) > 0; }

std::string fill(const std::string& format, int p1, int p2) {
  if (format.empty()) return {};
  const char* value = tiparm(format.c_str(), p1, p2);
  return value == nullptr ? std::string() : withoutPadding(value);
}

}  // namespace tanvel::terminfo
