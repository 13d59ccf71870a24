// isatty, NO_COLOR and the locale's character set, through the seam.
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
  const locale_t user = sys::calls().newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return {};
  std::string codeset = ::nl_langinfo_l(CODESET, user);
  ::freelocale(user);
  return codeset;
}

NumberConventions userNumberConventions() {
  const locale_t user =
      sys::calls().newlocale(LC_NUMERIC_MASK | LC_MONETARY_MASK, "", static_cast<locale_t>(nullptr));
  NumberConventions c;
  if (user == static_cast<locale_t>(nullptr)) return c;
  const auto text = [&](nl_item item) { return std::string(::nl_langinfo_l(item, user)); };
  const auto flag = [&](nl_item item) { return static_cast<unsigned char>(*::nl_langinfo_l(item, user)); };
  if (!text(RADIXCHAR).empty()) c.decimalPoint = text(RADIXCHAR);
  c.thousandsSeparator = text(THOUSEP);
  c.grouping = text(GROUPING);
  // A locale that says nothing of money (C, POSIX) gives no decimal point for it.
  if (!text(MON_DECIMAL_POINT).empty()) {
    c.moneyDecimalPoint = text(MON_DECIMAL_POINT);
    c.moneyThousandsSeparator = text(MON_THOUSANDS_SEP);
    c.moneyGrouping = text(MON_GROUPING);
    if (flag(P_CS_PRECEDES) <= 1) c.symbolBefore = flag(P_CS_PRECEDES) == 1;
    c.blankBetween = flag(P_SEP_BY_SPACE) == 1;
  }
  ::freelocale(user);
  return c;
}

}  // namespace tanvel
