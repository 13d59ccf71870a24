// The shell completion scripts of the command line.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The shell completion scripts of the command line, made from its commands and options.
// The values that live in a data folder (its logs, its services) and the shipped import
// formats the scripts ask the program for when they are needed:
//   tanvel [-C FOLDER] completion --list logs|services|formats
// which prints one a line ("3<TAB>Blue van" for a log).
namespace tanvel {

// What a word is completed with.
enum class CompletionValue { none, file, folder, log, service, format, shell, command };

struct CompletionOption {
  std::vector<std::string> names;  // "-C", "--dir"
  std::string help;
  bool takesValue = false;
  CompletionValue value = CompletionValue::none;
};

// One command of the line, "" for tanvel itself, "log add" for a command of a group.
struct CompletionCommand {
  std::string path;
  std::vector<std::pair<std::string, std::string>> commands;  // its own: name and help
  std::vector<CompletionOption> options;
  CompletionValue positional = CompletionValue::none;  // what its first word that is no option is
};

// For bash with bash-completion loaded (COMP_WORDS, COMP_CWORD), zsh's compsys and fish.
std::string bashCompletion(const std::vector<CompletionCommand>& commands);
std::string zshCompletion(const std::vector<CompletionCommand>& commands);
std::string fishCompletion(const std::vector<CompletionCommand>& commands);

}  // namespace tanvel
