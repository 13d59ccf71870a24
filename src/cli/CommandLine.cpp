// GCC 12 warns of a null dereference inside the standard library as it inlines CLI11's
// own code here (a vector of strings growing in CLI::detail::split); the warning is
// false, and only the headers are exempt.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include "cli/CommandLine.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include "cli/Command.h"
#include "cli/CommandTable.h"
#include "cli/Messages.h"
#include "cli/Options.h"
#include "core/NearestWords.h"
#include "platform/Clock.h"
#include "platform/SharedLibrary.h"

namespace tanvel {
namespace commands {

// The table's word that only takes commands of its own.
const CommandCode group{};

}  // namespace commands

namespace {

constexpr int statusDone = 0, statusRefused = 1, statusUsage = 2;

struct TableLine {
  const char* name;
  const char* help;
  const CommandCode* code;
  Setup setup;
};

constexpr TableLine table[] = {
#define TANVEL_TABLE_LINE(code, name, help, setup) {name, help, &commands::code, setup},
    TANVEL_COMMANDS(TANVEL_TABLE_LINE)
#undef TANVEL_TABLE_LINE
};

// A command of the table as the command line holds it while it is read.
struct Registered {
  const TableLine* line;
  CLI::App* app;
  std::unique_ptr<Command> command;
  std::string dir = ".";
  int log = 0;
  CLI::Option* dirOption = nullptr;  // none for a command that takes no folder
};

CLI::Option* addFolderOption(CLI::App& command, std::string& dir) {
  return command.add_option("-C,--dir", dir, "The data folder (default: the current directory)")
      ->type_name("FOLDER");
}

void addLogOption(CLI::App& command, int& log, bool required) {
  auto* option = decimal(command.add_option("--log", log, "The log's number (its slot in the directory)"))
                     ->type_name("N")
                     ->check(CLI::Range(1, 999));
  if (required) option->required();
}

// The CLI11 command of a name's words under `app`, made the first time it is named (a
// word before the last with no help yet: its group line may come later).
CLI::App* commandFor(CLI::App& app, const std::string& name, const char* help) {
  CLI::App* parent = &app;
  std::size_t from = 0;
  for (;;) {
    const std::size_t blank = name.find(' ', from);
    const std::string word = name.substr(from, blank == std::string::npos ? std::string::npos : blank - from);
    CLI::App* found = nullptr;
    for (CLI::App* sub : parent->get_subcommands([](CLI::App*) { return true; })) {
      if (sub->get_name() == word) found = sub;
    }
    if (blank == std::string::npos) return found ? found->description(help) : parent->add_subcommand(word, help);
    if (!found) found = parent->add_subcommand(word, "");
    parent = found;
    from = blank + 1;
  }
}

// The deepest command the parse reached, for the usage hint.
std::string commandPath(const CLI::App& app) {
  std::string path = app.get_name();
  const CLI::App* current = &app;
  while (!current->get_subcommands().empty()) {
    current = current->get_subcommands().front();
    path += " " + current->get_name();
  }
  return path;
}

// Where the first word of the line that is not an option (nor -C's folder) is: the
// command's.
std::size_t commandWordAt(const std::vector<const char*>& args) {
  std::size_t i = 1;
  while (i < args.size() && args[i][0] == '-') {
    const std::string_view option = args[i];
    i += option == "-C" || option == "--dir" ? 2 : 1;
  }
  return i;
}

// tanvel help WORDS...: the words are help's, not commands to run ("help import csv"
// would otherwise be import csv with no --log), so "--" goes before them.

std::vector<const char*> helpWords(int argc, const char* const* argv) {
  std::vector<const char*> args(argv, argv + argc);
  const std::size_t i = commandWordAt(args);
  if (i + 1 < args.size() && std::string_view(args[i]) == "help" && std::string_view(args[i + 1]) != "--help" &&
      std::string_view(args[i + 1]) != "-h") {
    args.insert(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, "--");
  }
  return args;
}

std::string_view commandWord(const std::vector<const char*>& args) {
  const std::size_t i = commandWordAt(args);
  return i < args.size() ? std::string_view(args[i]) : std::string_view();
}

std::string_view firstWord(std::string_view name) { return name.substr(0, name.find(' ')); }

// A word CLI11 did not take, said as git says it: one that names no command of the
// command, or an option the command lacks, with the nearest ones it has.
std::string extrasProblem(CLI::App& app) {
  CLI::App* current = &app;
  while (!current->get_subcommands().empty()) current = current->get_subcommands().front();
  const std::vector<std::string> left = current->remaining();
  if (left.empty()) return {};
  // An option before a word: "import csv --dryrun file.csv" is about the option.
  auto chosen = std::find_if(left.begin(), left.end(), [](const std::string& w) { return w.size() > 1 && w[0] == '-'; });
  const std::string word = chosen == left.end() ? left.front() : *chosen;
  std::vector<std::string> names;
  if (word[0] == '-') {
    for (const CLI::Option* option : current->get_options()) {
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
      for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    }
  } else {
    for (const CLI::App* sub : current->get_subcommands([](CLI::App*) { return true; })) {
      if (!sub->get_group().empty()) names.push_back(sub->get_name());
    }
    // A command that takes no commands of its own: CLI11's words say it.
    if (names.empty()) return {};
  }
  const std::string where = current == &app ? "" : " of '" + commandPath(app) + "'";
  const std::string what = word[0] == '-' ? "'" + word + "' is not an option" + where
                                          : "'" + word + "' is not a command" + where;
  const std::vector<std::string> nearest = nearestWords(word, names);
  if (nearest.empty()) return what + " (see '" + commandPath(app) + " --help')";
  return what + "; did you mean " + quotedChoices(nearest) + "?";
}

// A command's options, made the first time they are asked for.
void bindOptions(Registered& r) {
  if (r.command) return;
  if (r.line->setup & (needsFolder | needsDirectory | needsLog | optionalLog | needsPresets | takesLock)) {
    r.dirOption = addFolderOption(*r.app, r.dir);
  }
  if (r.line->setup & (needsLog | optionalLog)) addLogOption(*r.app, r.log, (r.line->setup & needsLog) != 0);
  r.command = r.line->code->bind(*r.app);
}

int runCommand(const CLI::App& app, std::vector<Registered>& registered, Registered& chosen,
               const std::string& dirBefore, bool dirAfter, std::ostream& out, std::ostream& err,
               const std::optional<Date>& today, const std::optional<std::int64_t>& seconds) {
  const TableLine& line = *chosen.line;
  // Read here, so that a clock that fails is said as any failure is.
  Context context(out, err, today ? *today : systemToday(), line.name, seconds);
  context.commandTree = [&app, &registered] {
    for (Registered& r : registered) bindOptions(r);
    return &app;
  };
  context.dir = dirAfter ? chosen.dir : dirBefore;
  context.log = chosen.log;
  chosen.command->check(context);
  const char* again = chosen.command->again();
  context.setUp(chosen.command->setup(line.setup), again ? again : "");
  return chosen.command->run(context);
}

int runParsed(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
              const std::optional<Date>& today, std::optional<std::string>* screensFolder,
              const std::optional<std::int64_t>& seconds) {
  CLI::App app("TANVEL keeps the service logs of up to fifteen vehicles. Without a command it is the\n"
               "full-screen program on the data files of the current directory, or of FOLDER with\n"
               "-C FOLDER; the commands below read and add to the same files from scripts, and never\n"
               "need a terminal.\n"
               "\n"
               "A data folder holds tanstrg.dat, the ten preset services F1 to F10 type (it must be\n"
               "there before the first start: 'tanvel init FOLDER' copies in the shipped one),\n"
               "TANLIST.DAT, the directory of logs, and TNVL<n>.DAT, the records of log n (both made\n"
               "by the program as they are needed), and, if you want it, intervals.txt, how often\n"
               "each service is due, for the forecast; names are found whatever their case.\n",
               "tanvel");
  app.set_version_flag("--version", std::string("tanvel ") + TANVEL_VERSION, "Print the version and exit");
  // As git -C and make -C are typed: tanvel -C FOLDER COMMAND ...
  std::string dirBefore = ".";
  CLI::Option* dirBeforeOption = addFolderOption(app, dirBefore);

  // Only the command the line names is made, with its own commands: making all of them
  // was a sixth of every start. All are made for the commands that speak of the others
  // (help, completion, --help alone), and for a word that is no command (its nearest
  // ones are said); none for --version or -C FOLDER alone.
  const std::vector<const char*> args = helpWords(argc, argv);
  const std::string_view named = commandWord(args);
  const bool everyCommand =
      named.empty() ? std::any_of(args.begin() + 1, args.end(),
                                  [](std::string_view arg) { return arg == "--help" || arg == "-h"; })
                    : named == "help" || named == "completion" ||
                          std::none_of(std::begin(table), std::end(table),
                                       [named](const TableLine& line) { return firstWord(line.name) == named; });
  std::vector<Registered> registered;
  registered.reserve(std::size(table));
  for (const TableLine& line : table) {
    if (!everyCommand && firstWord(line.name) != named) continue;
    CLI::App* command = commandFor(app, line.name, line.help);
    if (!line.code->bind) continue;
    Registered& r = registered.emplace_back(Registered{&line, command, nullptr});
    // A command's options are made once the command line names it: a start that runs
    // one command (or none, --version) builds no other's.
    command->preparse_callback([&r](std::size_t) { bindOptions(r); });
  }

  try {
    app.parse(static_cast<int>(args.size()), args.data());
  } catch (const CLI::Success& success) {
    return app.exit(success, out, err);
  } catch (const CLI::ParseError& e) {
    // A mistyped word is said before what it left missing (--dryrun before --log).
    const std::string extras = extrasProblem(app);
    sayProblem(err, extras.empty() ? std::string(e.what()) + " (see '" + commandPath(app) + " --help')" : extras);
    return statusUsage;
  }

  try {
    Registered* chosen = nullptr;
    for (Registered& r : registered) {
      if (r.app->parsed()) chosen = &r;
    }
    // tanvel -C FOLDER alone: the screens on that folder, as tanvel alone is on this one.
    if (!chosen && screensFolder && dirBeforeOption->count() > 0 && app.get_subcommands().empty()) {
      *screensFolder = dirBefore;
      return statusDone;
    }
    // A command with its own commands is not one to run by itself.
    if (!chosen) throw UsageProblem{"a command is required", commandPath(app)};
    const CLI::Option* dirAfter = chosen->dirOption;
    // help reads no folder, but git -C DIR help is typed as any other git -C DIR line.
    if (!dirAfter && dirBeforeOption->count() > 0 && chosen->line->code != &commands::help) {
      throw UsageProblem{"-C/--dir: " + std::string(chosen->line->name) + " takes no data folder", commandPath(app)};
    }
    const int status =
        runCommand(app, registered, *chosen, dirBefore, dirAfter && dirAfter->count() > 0, out, err, today, seconds);
    out.flush();
    if (!out) {
      sayProblem(err, "cannot write to standard output");
      return statusRefused;
    }
    return status;
  } catch (const UsageProblem& problem) {
    sayProblem(err, problem.message + " (see '" + problem.command + " --help')");
    return statusUsage;
  } catch (const Refusal& refusal) {
    sayProblem(err, refusal.message);
    return statusRefused;
  } catch (const Failure& f) {
    sayProblem(err, failureText(f));
    return statusRefused;
  } catch (const LibraryUnavailable& missing) {
    sayProblem(err, missing.message);
    return statusRefused;
  }
}

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const std::optional<Date>& today, std::optional<std::string>* screensFolder,
              const std::optional<std::int64_t>& seconds) {
  // Memory that runs out anywhere (an input of a gigabyte, say) ends the command as any
  // failure does, not with an abort.
  try {
    return runParsed(argc, argv, out, err, today, screensFolder, seconds);
  } catch (const std::bad_alloc&) {
    sayProblem(err, "out of memory");
    return statusRefused;
  }
}

}  // namespace tanvel
