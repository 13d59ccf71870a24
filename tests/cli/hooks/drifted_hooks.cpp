// Two commands whose set-up hook lost its const, as a hook's signature drifts: neither
// may build, so that the command line never silently goes without the hook.
#include "cli/Command.h"

namespace tanvel::commands {
namespace {

struct MarkedOverride final : Command {
  void addOptions(CLI::App&) override {}
  Setup setup(Setup line) override { return line; }
  int run(Context&) override { return 0; }
};

struct Unmarked final : Command {
  void addOptions(CLI::App&) override {}
  Setup setup(Setup line) { return line; }
  int run(Context&) override { return 0; }
};

}  // namespace

const CommandCode markedOverride = commandCode<MarkedOverride>;
const CommandCode unmarked = commandCode<Unmarked>;

}  // namespace tanvel::commands
