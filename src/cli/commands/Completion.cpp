// tanvel completion bash|zsh|fish: the shell's completion script, made from the command
// line's own commands and options; and the values it asks for (--list), which live in
// the data folder or come with the program.
#include <set>

// GCC 12 warns of a null dereference inside the standard library as it inlines CLI11's
// split here; the warning is false, and only the headers are exempt.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include "cli/CommandTable.h"
#include "core/Text.h"
#include "data/PresetsFile.h"
#include "formats/CompletionScript.h"
#include "import/ImportFormats.h"
#include "data/LogScanner.h"

namespace tanvel::commands {
namespace {

CompletionValue optionValue(const std::string& name, const std::string& type) {
  if (name == "--log") return CompletionValue::log;
  if (name == "--from") return CompletionValue::format;
  if (name == "--service") return CompletionValue::service;
  if (name == "-C" || name == "--dir" || type == "FOLDER") return CompletionValue::folder;
  if (name == "-o" || name == "--output" || name == "--rules" || name == "--ics" || name == "--check" ||
      type.find("FILE") != std::string::npos) {
    return CompletionValue::file;
  }
  return CompletionValue::none;
}

CompletionValue positionalValue(const std::string& name) {
  if (name == "FILE") return CompletionValue::file;
  if (name == "FOLDER") return CompletionValue::folder;
  if (name == "SERVICE") return CompletionValue::service;
  if (name == "N") return CompletionValue::log;
  if (name == "SHELL") return CompletionValue::shell;
  if (name == "COMMAND") return CompletionValue::command;
  return CompletionValue::none;
}

void describe(const CLI::App& app, const std::string& path, std::vector<CompletionCommand>& out) {
  CompletionCommand command{path, {}, {}, CompletionValue::none};
  std::vector<const CLI::App*> subs;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (sub->get_group().empty()) continue;  // hidden
    command.commands.emplace_back(sub->get_name(), sub->get_description());
    subs.push_back(sub);
  }
  bool positionalSeen = false;
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_group().empty()) continue;
    if (option->get_positional() && option->get_lnames().empty() && option->get_snames().empty()) {
      if (!positionalSeen) command.positional = positionalValue(option->get_name());
      positionalSeen = true;
      continue;
    }
    CompletionOption o;
    for (const std::string& name : option->get_snames()) o.names.push_back("-" + name);
    for (const std::string& name : option->get_lnames()) o.names.push_back("--" + name);
    o.help = option->get_description();
    o.takesValue = option->get_items_expected_max() > 0;
    if (o.takesValue) o.value = optionValue(o.names.back(), option->get_type_name());
    command.options.push_back(std::move(o));
  }
  out.push_back(std::move(command));
  for (const CLI::App* sub : subs) describe(*sub, path.empty() ? sub->get_name() : path + " " + sub->get_name(), out);
}

struct Completion final : Command {
  std::string shell;
  std::string list;

  void addOptions(CLI::App& command) override {
    command.add_option("SHELL", shell, "The shell the script is for")->check(CLI::IsMember({"bash", "zsh", "fish"}));
    // What the scripts ask for while a word is completed; no one types it.
    command.add_option("--list", list, "")->check(CLI::IsMember({"logs", "services", "formats"}))->group("");
  }

  void check(Context& context) override {
    if (shell.empty() == list.empty()) context.usage("give the shell: bash, zsh or fish");
  }

  // The script is the same wherever it is made; the values are the folder's.
  Setup setup(Setup line) const override { return list.empty() || list == "formats" ? noSetup : line; }

  int run(Context& context) override {
    if (!list.empty()) return values(context);
    std::vector<CompletionCommand> commands;
    describe(*context.commandTree(), "", commands);
    context.out << (shell == "bash" ? bashCompletion(commands) : shell == "zsh" ? zshCompletion(commands)
                                                                               : fishCompletion(commands));
    return 0;
  }

  int values(Context& context) const {
    if (list == "formats") {
      for (const ShippedFormat& format : shippedFormats()) context.out << format.name << "\n";
      return 0;
    }
    DirectoryFile directory;
    directory.openForReading();
    const std::vector<LogSlot> logs = logsIn(directory);
    if (list == "logs") {
      for (const LogSlot& log : logs) context.out << log.slot << "\t" << fieldText(log.entry.name()) << "\n";
      return 0;
    }
    // The presets first, as F1 to F10 give them, then every other service the logs name.
    std::vector<std::string> services;
    std::set<std::string> seen;
    const auto take = [&](std::string_view stored) {
      const std::string text = fieldText(stored);
      if (!text.empty() && seen.insert(asciiLowered(text)).second) services.push_back(text);
    };
    try {
      for (const std::string& preset : readPresets().entries) take(preset);
    } catch (const Failure&) {
    }
    for (const LogSlot& log : logs) {
      RecordFile records;
      if (!records.openForReading(log.entry.number())) continue;
      for (const NumberedRecord& record : logRecords(records)) take(record.record.service());
    }
    for (const std::string& service : services) context.out << service << "\n";
    return 0;
  }
};

}  // namespace

const CommandCode completion = commandCode<Completion>;

}  // namespace tanvel::commands
