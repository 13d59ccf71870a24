#include "platform/StandardOutput.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include "platform/Sys.h"

namespace tanvel {

bool colourRefused() {
  const char* noColor = sys::calls().getenv("NO_COLOR");
  return noColor && *noColor;
}

bool standardOutputIsTerminal() { return sys::calls().isatty(STDOUT_FILENO) == 1; }

std::string userCodeset() {
  const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return {};
  std::string codeset = ::nl_langinfo_l(CODESET, user);
  ::freelocale(user);
  return codeset;
}

}  // namespace tanvel
