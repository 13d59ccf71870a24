// sayProblem: the one line a problem on standard error.
#include "cli/Messages.h"

namespace tanvel {

void sayProblem(std::ostream& err, std::string_view text) { err << "tanvel: " << text << "\n"; }

}  // namespace tanvel
