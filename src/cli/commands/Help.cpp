// tanvel help [COMMAND...]: what tanvel COMMAND --help prints, as git help answers.
#include <sstream>

// GCC 12 warns of a null dereference inside the standard library as it inlines CLI11's
// split here; the warning is false, and only the headers are exempt.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include "cli/CommandLine.h"
#include "cli/CommandTable.h"

namespace tanvel::commands {
namespace {

struct Help {
  std::vector<std::string> words;

  // The command line reads every word after help as one of these (helpWords).
  void addOptions(CLI::App& command) {
    command.add_option("COMMAND", words, "The command's words as typed (import csv); none for tanvel --help");
  }

  int run(Context& context) {
    std::ostringstream out, err;
    const int status = commandLine(words, true, out, err, context);
    // The help printed is that of the deepest command the words name; a word past it
    // names no command.
    const std::string text = out.str();
    const std::size_t usage = text.find("Usage: tanvel");
    std::istringstream line(text.substr(usage == std::string::npos ? 0 : usage + 13));
    std::size_t named = 0;
    for (std::string word; line >> word && word.front() != '[' && named < words.size() && word == words[named];) ++named;
    if (status != 0 || usage == std::string::npos || named == words.size()) {
      context.out << text;
      context.err << err.str();
      return status;
    }
    const std::vector<std::string> known(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(named));
    // A command with commands of its own says what a mistyped one is nearest; nothing
    // is run, since the word names none.
    if (text.find("[SUBCOMMAND]") != std::string::npos) {
      std::vector<std::string> typed = known;
      typed.push_back(words[named]);
      return commandLine(typed, false, context.out, context.err, context);
    }
    std::string command = "tanvel";
    for (const std::string& word : known) command += " " + word;
    throw UsageProblem{"'" + words[named] + "' is not a command of '" + command + "'", "tanvel help"};
  }

  static int commandLine(const std::vector<std::string>& words, bool help, std::ostream& out, std::ostream& err,
                         const Context& context) {
    std::vector<const char*> argv{"tanvel"};
    for (const std::string& word : words) argv.push_back(word.c_str());
    if (help) argv.push_back("--help");
    return runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, context.today);
  }
};

}  // namespace

const CommandCode help = commandCode<Help>;

}  // namespace tanvel::commands
