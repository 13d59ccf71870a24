// The bash, zsh and fish completion scripts written from the command table.
#include "formats/CompletionScript.h"

#include <map>
#include <set>

namespace tanvel {
namespace {

// Turns the command table into a completion script for bash, zsh or fish, returned as text. For
// bash and zsh, specFunction and kindFunction write the table out as shell functions, and walk
// writes the loop that finds the command already typed; the script then completes an option's
// value, an option, a subcommand or a plain word, tried in that order. The fish script keeps the
// table in two lists and writes a `complete` line for each choice, under a condition on the
// command typed. Values known only at run time come from calling `tanvel completion --list`, with
// the typed data folder passed along.
const char* kindName(CompletionValue value) {
  switch (value) {
    case CompletionValue::file: return "file";
    case CompletionValue::folder: return "folder";
    case CompletionValue::log: return "logs";
    case CompletionValue::service: return "services";
    case CompletionValue::format: return "formats";
    case CompletionValue::shell: return "shell";
    case CompletionValue::command: return "command";
    case CompletionValue::none: break;
  }
  return "none";
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  // The single blank between words matters: the scripts split these lists at blanks and look for a
  // word with a blank on each side.
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// Single quotes for a POSIX shell.
std::string quoted(const std::string& text) {
  std::string out = "'";
  // Nothing can be escaped inside POSIX single quotes, so a quote closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The words of the values an option takes, by option name, over every command.
std::map<std::string, CompletionValue> valueKinds(const std::vector<CompletionCommand>& commands) {
  std::map<std::string, CompletionValue> kinds;
  for (const CompletionCommand& c : commands) {
    for (const CompletionOption& o : c.options) {
      for (const std::string& name : o.names) {
        // The result is keyed by option name alone, so when two commands share a name the later
        // one's kind stands for both. An option name therefore has to take the same kind of value
        // everywhere.
        if (o.takesValue) kinds[name] = o.value;
      }
    }
  }
  return kinds;
}

// Each command's data, set by a function of the script: its commands, its options,
// those of them that take a value and what its first plain word is.
std::string specFunction(const std::vector<CompletionCommand>& commands, const std::string& name, bool zsh) {
  // The function written here sets shell variables and returns 0 for a known command path. For any
  // other it returns 1 and sets nothing, which is how the walk tells a subcommand from a plain
  // argument.
  std::string out = name + "() {\n  case \"$1\" in\n";
  for (const CompletionCommand& c : commands) {
    std::vector<std::string> subs, options, valued;
    for (const auto& sub : c.commands) subs.push_back(sub.first);
    for (const CompletionOption& o : c.options) {
      for (const std::string& n : o.names) {
        options.push_back(n);
        if (o.takesValue) valued.push_back(n);
      }
    }
    // The path is quoted, so it is matched as plain text and not as a pattern; the top command has
    // the empty path. _tanvel_valued gets a blank at both ends, as in " -C --dir ", so that a
    // search for " -C " finds the first and last names too and never a part of a longer one.
    out += "    " + quoted(c.path) + ")\n      _tanvel_commands=" + quoted(joined(subs)) + "\n      _tanvel_options=" +
           quoted(joined(options)) + "\n      _tanvel_valued=" + quoted(" " + joined(valued) + " ") +
           "\n      _tanvel_positional=" + kindName(c.positional) + "\n";
    // Only zsh shows help beside its choices; _describe takes them as "name:help" items.
    if (zsh) {
      out += "      _tanvel_described=(";
      for (const auto& sub : c.commands) out += " " + quoted(sub.first + ":" + sub.second);
      out += " )\n      _tanvel_option_help=(";
      for (const CompletionOption& o : c.options) {
        std::string help = o.help;
        std::string escaped;
        // A colon divides name from help in such an item, so one inside the help is written as
        // "\:".
        for (char ch : help) escaped += ch == ':' ? std::string("\\:") : std::string(1, ch);
        for (const std::string& n : o.names) out += " " + quoted(n + ":" + escaped);
      }
      out += " )\n";
    }
    out += "      ;;\n";
  }
  out += "    *) return 1 ;;\n  esac\n}\n";
  return out;
}

std::string kindFunction(const std::vector<CompletionCommand>& commands) {
  std::string out = "_tanvel_kind() {\n  case \"$1\" in\n";
  std::map<CompletionValue, std::vector<std::string>> byKind;
  // Turned round from name to kind into kind to names, so each kind takes one case line, such as
  // "-C|--dir) echo folder ;;". The names go in unquoted as patterns and must be free of
  // characters special to the shell. Both maps are sorted, so the same table gives the same text.
  for (const auto& [name, kind] : valueKinds(commands)) byKind[kind].push_back(name);
  for (const auto& [kind, names] : byKind) {
    std::string alternatives;
    for (const std::string& n : names) alternatives += (alternatives.empty() ? "" : "|") + n;
    out += "    " + alternatives + ") echo " + kindName(kind) + " ;;\n";
  }
  out += "    *) echo none ;;\n  esac\n}\n";
  return out;
}

// The walk over the words before the one completed: the command they name, and the
// data folder a -C among them gives. `first`, `before`: the shell's word indices.
std::string walk(const std::string& word, const std::string& first, const std::string& before) {
  // `word` must contain "[i]": it is replaced by "[i+1]" to read the word after -C, and replace
  // throws if it is not found. In the script, an option that takes a value skips the next word, so
  // a value is not mistaken for a command. A plain word extends the path only if _tanvel_spec
  // knows the longer path. The last call loads the data of the command found, which the code after
  // the walk relies on.
  return "  local cmdpath= dir= i w\n  _tanvel_spec \"\"\n  for ((i = " + first + "; i < " + before +
         "; i++)); do\n    w=" + word + "\n    if [[ $w == -* ]]; then\n      if [[ $w == -C || $w == --dir ]]; then " +
         "dir=" + std::string(word).replace(word.find("[i]"), 3, "[i+1]") +
         "; fi\n      [[ $_tanvel_valued == *\" $w \"* ]] && ((i++))\n" +
         "    elif _tanvel_spec \"${cmdpath:+$cmdpath }$w\"; then\n      cmdpath=\"${cmdpath:+$cmdpath }$w\"\n" +
         "    else\n      _tanvel_spec \"$cmdpath\"\n    fi\n  done\n  _tanvel_spec \"$cmdpath\"\n";
}

// Two words, not one: zsh does not split what ${2:+-C "$2"} gives as bash does.
const char* valuesFunction =
    "_tanvel_values() {\n"
    "  command tanvel ${2:+-C} ${2:+\"$2\"} completion --list \"$1\" 2>/dev/null\n"
    "}\n";

}  // namespace

std::string bashCompletion(const std::vector<CompletionCommand>& commands) {
  std::string out = "# bash completion for tanvel, made by 'tanvel completion bash' from its commands\n";
  out += valuesFunction + specFunction(commands, "_tanvel_spec", false) + kindFunction(commands);
  // `cur` must keep that name, for _filedir reads it from its caller. The loops read from `<
  // <(...)` because a pipe would run them in a subshell and lose what they gather. Services are
  // matched without regard to case and written with printf %q, since bash puts a reply into the
  // line as it stands and a blank would split it.
  out += "_tanvel_complete_value() {\n"
         "  local cur=$2 line\n"
         "  case $1 in\n"
         "    file) if declare -F _filedir >/dev/null; then _filedir; else COMPREPLY=($(compgen -f -- \"$cur\")); fi ;;\n"
         "    folder) if declare -F _filedir >/dev/null; then _filedir -d; else COMPREPLY=($(compgen -d -- \"$cur\")); fi ;;\n"
         "    logs)\n"
         "      local numbers=() shown=()\n"
         "      while IFS=$'\\t' read -r n name; do\n"
         "        [[ $n == \"$cur\"* ]] && numbers+=(\"$n\") && shown+=(\"$n  $name\")\n"
         "      done < <(_tanvel_values logs \"$3\")\n"
         "      # One log: its number alone; several: each with its name, for the list shown.\n"
         "      if ((${#numbers[@]} == 1)); then COMPREPLY=(\"${numbers[0]}\"); else COMPREPLY=(\"${shown[@]}\"); fi ;;\n"
         "    services)\n"
         "      while IFS= read -r line; do\n"
         "        [[ ${line,,} == \"${cur,,}\"* ]] && COMPREPLY+=(\"$(printf '%q' \"$line\")\")\n"
         "      done < <(_tanvel_values services \"$3\") ;;\n"
         "    formats) COMPREPLY=($(compgen -W \"$(_tanvel_values formats \"$3\")\" -- \"$cur\")) ;;\n"
         "    shell) COMPREPLY=($(compgen -W 'bash zsh fish' -- \"$cur\")) ;;\n"
         "    command) _tanvel_spec ''; COMPREPLY=($(compgen -W \"$_tanvel_commands\" -- \"$cur\")) ;;\n"
         "  esac\n"
         "}\n";
  // The _tanvel_ variables are local here, yet _tanvel_spec can set them: a bash function sees its
  // caller's locals, and nothing is left behind in the user's shell. `prev` stays empty at the
  // first word, where the word before is the program's name.
  out += "_tanvel() {\n  local cur=${COMP_WORDS[COMP_CWORD]} prev=\n  ((COMP_CWORD > 1)) && prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  local _tanvel_commands _tanvel_options _tanvel_valued _tanvel_positional\n  COMPREPLY=()\n";
  // Word 0 is the program, so the walk starts at 1, and it stops before the word being completed.
  out += walk("${COMP_WORDS[i]}", "1", "COMP_CWORD");
  // The order matters: after an option that takes a value, the current word is that value even if
  // it begins with "-". Plain words are completed by kind only where the command has no
  // subcommands.
  out += "  if [[ -n $prev && $_tanvel_valued == *\" $prev \"* ]]; then\n"
         "    _tanvel_complete_value \"$(_tanvel_kind \"$prev\")\" \"$cur\" \"$dir\"\n    return 0\n  fi\n"
         "  if [[ $cur == -* ]]; then\n    COMPREPLY=($(compgen -W \"$_tanvel_options\" -- \"$cur\"))\n"
         "  elif [[ -n $_tanvel_commands ]]; then\n    COMPREPLY=($(compgen -W \"$_tanvel_commands\" -- \"$cur\"))\n"
         "  else\n    _tanvel_complete_value \"$_tanvel_positional\" \"$cur\" \"$dir\"\n  fi\n  return 0\n}\n"
         "complete -F _tanvel tanvel\n";
  return out;
}

std::string zshCompletion(const std::vector<CompletionCommand>& commands) {
  // "#compdef tanvel" has to be the very first line, where zsh's completion system looks for the
  // command a file serves.
  std::string out = "#compdef tanvel\n# zsh completion for tanvel, made by 'tanvel completion zsh' from its commands\n";
  out += valuesFunction + specFunction(commands, "_tanvel_spec", true) + kindFunction(commands);
  // The current word is not passed in, as it is for bash, because zsh matches the choices against
  // it itself. For logs, (f) splits the output into lines and each tab becomes a colon, giving
  // _describe its "number:name" items.
  out += "_tanvel_complete_value() {\n"
         "  local -a items\n"
         "  case $1 in\n"
         "    file) _files ;;\n"
         "    folder) _files -/ ;;\n"
         "    logs) items=(${${(f)\"$(_tanvel_values logs \"$2\")\"}/$'\\t'/:}); _describe -t logs 'log' items ;;\n"
         "    services) items=(${(f)\"$(_tanvel_values services \"$2\")\"}); compadd -a items ;;\n"
         "    formats) items=(${(f)\"$(_tanvel_values formats \"$2\")\"}); compadd -a items ;;\n"
         "    shell) compadd bash zsh fish ;;\n"
         "    command) _tanvel_spec ''; _describe -t commands 'command' _tanvel_described ;;\n"
         "  esac\n"
         "}\n";
  // The two described lists are declared as arrays, apart from the plain variables, since
  // _tanvel_spec assigns lists to them.
  out += "_tanvel() {\n  local cur=${words[CURRENT]} prev=${words[CURRENT-1]}\n"
         "  local _tanvel_commands _tanvel_options _tanvel_valued _tanvel_positional\n"
         "  local -a _tanvel_described _tanvel_option_help\n";
  // zsh counts words from 1, the program's name, so the arguments begin at 2.
  out += walk("${words[i]}", "2", "CURRENT");
  // The last line lets the script work both ways: loaded by zsh as the function _tanvel it
  // completes at once, and sourced it registers itself with compdef.
  out += "  if ((CURRENT > 2)) && [[ $_tanvel_valued == *\" $prev \"* ]]; then\n"
         "    _tanvel_complete_value \"$(_tanvel_kind \"$prev\")\" \"$dir\"\n    return\n  fi\n"
         "  if [[ $cur == -* ]]; then\n    _describe -t options 'option' _tanvel_option_help\n"
         "  elif [[ -n $_tanvel_commands ]]; then\n    _describe -t commands 'command' _tanvel_described\n"
         "  else\n    _tanvel_complete_value \"$_tanvel_positional\" \"$dir\"\n  fi\n}\n"
         "if [[ $funcstack[1] == _tanvel ]]; then _tanvel \"$@\"; else compdef _tanvel tanvel; fi\n";
  return out;
}

std::string fishCompletion(const std::vector<CompletionCommand>& commands) {
  // In fish a backslash does escape inside single quotes, so both the quote and the backslash get
  // one; `quoted` follows the POSIX rule instead.
  const auto fishQuoted = [](const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return out + "'";
  };
  std::string out = "# fish completion for tanvel, made by 'tanvel completion fish' from its commands\n";
  std::string paths, valued;
  for (const CompletionCommand& c : commands) {
    // The top command's empty path is left out, as the walk starts from it and only looks up
    // longer paths.
    if (!c.path.empty()) paths += " " + fishQuoted(c.path);
    for (const CompletionOption& o : c.options) {
      for (const std::string& n : o.names) {
        // Pairs the command with the option, since fish has no maps: "|-C" is -C of the top
        // command. The walk looks for the same "path|option" text.
        if (o.takesValue) valued += " " + fishQuoted(c.path + "|" + n);
      }
    }
  }
  out += "set -g __tanvel_paths" + paths + "\nset -g __tanvel_valued" + valued + "\n";
  // __tanvel_walk prints two lines, the command path and the data folder, and the other functions
  // pick them by [1] and [2], so both are printed even when empty. `commandline -opc` leaves out
  // the word being typed. The closing `complete -c tanvel -f` turns file names off, and the lines
  // that want them turn them on again with -F.
  out += "function __tanvel_walk\n"
         "    set -l tokens (commandline -opc)\n    set -l cmdpath ''\n    set -l dir ''\n    set -l i 2\n"
         "    while test $i -le (count $tokens)\n        set -l w $tokens[$i]\n"
         "        if string match -q -- '-*' $w\n"
         "            if contains -- $w -C --dir; and test $i -lt (count $tokens)\n"
         "                set dir $tokens[(math $i + 1)]\n            end\n"
         "            contains -- \"$cmdpath|$w\" $__tanvel_valued; and set i (math $i + 1)\n"
         "        else if contains -- (string trim -- \"$cmdpath $w\") $__tanvel_paths\n"
         "            set cmdpath (string trim -- \"$cmdpath $w\")\n        end\n"
         "        set i (math $i + 1)\n    end\n    echo $cmdpath\n    echo $dir\nend\n"
         "function __tanvel_at\n    test (__tanvel_walk)[1] = \"$argv[1]\"\nend\n"
         "function __tanvel_values\n    set -l dir (__tanvel_walk)[2]\n"
         "    if test -n \"$dir\"\n        command tanvel -C $dir completion --list $argv[1] 2>/dev/null\n"
         "    else\n        command tanvel completion --list $argv[1] 2>/dev/null\n    end\nend\n"
         "complete -c tanvel -f\n";
  for (const CompletionCommand& c : commands) {
    // Quoted twice: the path as an argument inside the condition, then the whole condition as one
    // word for `complete`. The path "a b" comes out as '__tanvel_at \'a b\''.
    const std::string at = " -n " + fishQuoted("__tanvel_at " + quoted(c.path));
    for (const auto& [name, help] : c.commands) {
      out += "complete -c tanvel" + at + " -a " + fishQuoted(name) + " -d " + fishQuoted(help) + "\n";
    }
    for (const CompletionOption& o : c.options) {
      std::string line = "complete -c tanvel" + at;
      // A two-character name such as "-C" becomes "-s C", a longer one such as "--dir" becomes "-l
      // dir"; the longer ones lose two characters and so must begin with "--". All names go on one
      // line, which makes them one option to fish.
      for (const std::string& n : o.names) line += (n.size() == 2 ? " -s " + n.substr(1) : " -l " + n.substr(2));
      // An option without a value is treated as `none` whatever its `value` says. -r asks for a
      // value, and -x asks for one and also keeps file names out.
      switch (o.takesValue ? o.value : CompletionValue::none) {
        case CompletionValue::file: line += " -r -F"; break;
        case CompletionValue::folder: line += " -x -a '(__fish_complete_directories)'"; break;
        case CompletionValue::log: line += " -x -a '(__tanvel_values logs)'"; break;
        case CompletionValue::service: line += " -x -a '(__tanvel_values services)'"; break;
        case CompletionValue::format: line += " -x -a '(__tanvel_values formats)'"; break;
        // An option whose value has no list to offer still gets -x, so fish knows the next word
        // belongs to it.
        default: line += o.takesValue ? " -x" : ""; break;
      }
      out += line + " -d " + fishQuoted(o.help) + "\n";
    }
    // These lines carry no option name, so they serve the plain words after the command.
    switch (c.positional) {
      case CompletionValue::file: out += "complete -c tanvel" + at + " -F\n"; break;
      case CompletionValue::folder: out += "complete -c tanvel" + at + " -a '(__fish_complete_directories)'\n"; break;
      case CompletionValue::log: out += "complete -c tanvel" + at + " -a '(__tanvel_values logs)'\n"; break;
      case CompletionValue::service: out += "complete -c tanvel" + at + " -a '(__tanvel_values services)'\n"; break;
      case CompletionValue::shell: out += "complete -c tanvel" + at + " -a 'bash zsh fish'\n"; break;
      default: break;
    }
  }
  return out;
}

}  // namespace tanvel
