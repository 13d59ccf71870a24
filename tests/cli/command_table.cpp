// Every line of the command table keeps what a command promises its users: its --help,
// its section in the manual page, its heading in the README and, for a command that
// writes JSON, the schema of the document it writes. A new line without one of them
// fails here, saying which is missing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/CommandTable.h"
#include "support/DataFiles.h"
#include "support/Folders.h"

namespace tanvel::test {
namespace {

struct Line {
  std::string code;
  std::string name;
};

const std::vector<Line> table = {
#define TANVEL_TEST_LINE(code, name, help, setup) {#code, name},
    TANVEL_COMMANDS(TANVEL_TEST_LINE)
#undef TANVEL_TEST_LINE
};

// The lines that are commands: a group word only takes the commands after it.
std::vector<Line> commandLines() {
  std::vector<Line> out;
  for (const Line& line : table) {
    if (line.code != "group") out.push_back(line);
  }
  return out;
}

std::vector<std::string> words(const std::string& name) {
  std::vector<std::string> out;
  std::istringstream in(name);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

std::string sourceFile(const std::string& name) {
  std::ifstream in(std::string(TANVEL_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The headings that begin with `mark`, as their text: "log add, log list, log rename".
std::vector<std::string> headings(const std::string& text, const std::string& mark) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(mark, 0) != 0) continue;
    std::string heading = line.substr(mark.size());
    for (std::size_t at; (at = heading.find("\\-")) != std::string::npos;) heading.replace(at, 2, "-");
    out.push_back(heading);
  }
  return out;
}

// Whether a heading names the command: one of its items ("backup and restore", "help,
// and mistyped commands") is the name, a command of the name's group ("import csv" for
// import) or the group that holds it ("interval" for interval set).
bool names(const std::string& heading, const std::string& name) {
  std::string text = heading;
  for (const std::string separator : {", and ", " and ", ", "}) {
    for (std::size_t at; (at = text.find(separator)) != std::string::npos;) text.replace(at, separator.size(), "\n");
  }
  std::istringstream in(text);
  for (std::string item; std::getline(in, item);) {
    if (item == name || item.rfind(name + " ", 0) == 0 || name.rfind(item + " ", 0) == 0) return true;
  }
  return false;
}

bool namedAmong(const std::vector<std::string>& all, const std::string& name) {
  for (const std::string& heading : all) {
    if (names(heading, name)) return true;
  }
  return false;
}

std::vector<std::string> withArgs(const std::string& name, std::initializer_list<std::string> more) {
  std::vector<std::string> args = words(name);
  args.insert(args.end(), more);
  return args;
}

TEST(CommandTable, EveryCommandHasItsHelpItsManualSectionAndItsReadmeHeading) {
  const std::vector<std::string> manual = headings(sourceFile("doc/tanvel.1"), ".SS ");
  const std::vector<std::string> readme = headings(sourceFile("README.md"), "### ");
  for (const Line& line : commandLines()) {
    SCOPED_TRACE(line.name);
    const CliRun help = runCli(withArgs(line.name, {"--help"}));
    EXPECT_EQ(help.status, 0) << "tanvel " << line.name << " --help: " << help.err;
    EXPECT_NE(help.out.find("Usage: tanvel " + line.name + " "), std::string::npos)
        << "tanvel " << line.name << " --help does not begin with its usage:\n" << help.out;
    EXPECT_TRUE(namedAmong(manual, line.name))
        << "doc/tanvel.1 has no section for " << line.name << " (\".SS " << line.name << "\" under COMMANDS)";
    EXPECT_TRUE(namedAmong(readme, line.name))
        << "README.md has no heading for " << line.name << " (\"### " << line.name << "\" under The command line)";
  }
}

// A command that takes --json writes a document whose "format" names its schema,
// doc/FORMAT.schema.json.
TEST(CommandTable, EveryCommandWithJsonHasTheSchemaOfItsDocument) {
  TempFolder folder;
  writeLog(folder, {recordBytes(9000, "12-01-84", "Tune-up", 50), recordBytes(9500, "01-02-85", "Oil", 20)},
           slotBytes(1, "Blue van", "01-02-1985"));
  folder.write("tanstrg.dat", presetsFile({"Oil", "Tune-up"}));
  int withJson = 0;
  for (const Line& line : commandLines()) {
    const CliRun help = runCli(withArgs(line.name, {"--help"}));
    if (help.out.find("--json") == std::string::npos) continue;
    SCOPED_TRACE(line.name);
    ++withJson;
    std::vector<std::string> args = withArgs(line.name, {"--json"});
    if (help.out.find("--log N") != std::string::npos) args.insert(args.end(), {"--log", "1"});
    const CliRun run = runCli(args);
    ASSERT_EQ(run.status, 0) << "tanvel " << line.name << " --json --log 1 on a log of two records: " << run.err;
    const std::string mark = "\"format\": \"";
    const std::size_t at = run.out.find(mark);
    ASSERT_NE(at, std::string::npos) << "tanvel " << line.name << " --json names no format:\n" << run.out;
    const std::string format = run.out.substr(at + mark.size(), run.out.find('"', at + mark.size()) - at - mark.size());
    EXPECT_FALSE(sourceFile("doc/" + format + ".schema.json").empty())
        << "tanvel " << line.name << " --json writes " << format << ", and doc/" << format
        << ".schema.json is missing";
  }
  EXPECT_GT(withJson, 0) << "no command takes --json: the help no longer names it";
}

}  // namespace
}  // namespace tanvel::test
