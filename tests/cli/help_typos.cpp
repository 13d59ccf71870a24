// tanvel help and the answers to a mistyped command line: the nearest commands and
// options, as git gives them, and nothing run.
#include <gtest/gtest.h>

#include "cli/CliRun.h"
#include "core/NearestWords.h"
#include "support/DataFiles.h"

namespace tanvel::test {
namespace {

// A data folder named before help is taken as git -C DIR help takes it: help reads none.
TEST(Help, PrintsWhatTheCommandsOwnHelpPrints) {
  TempFolder folder;
  // The third prefix names a folder that does not exist, so help that opened its data folder would
  // fail here instead of printing.
  for (const std::vector<std::string>& before :
       {std::vector<std::string>{}, {"-C", folder.path()}, {"--dir", folder.path() + "/none"}}) {
    for (const std::vector<std::string>& words : {std::vector<std::string>{}, {"import"}, {"import", "csv"},
                                                  {"log", "add"}, {"add"}, {"help"}, {"show"}}) {
      // The prefix goes into the help line only, since commands such as show refuse a folder. With
      // -C DIR and the words import csv, the runs compared are "-C DIR help import csv" and
      // "import csv --help".
      std::vector<std::string> help = before, own = words;
      help.push_back("help");
      help.insert(help.end(), words.begin(), words.end());
      own.push_back("--help");
      SCOPED_TRACE(help.back() + (before.empty() ? "" : " after " + before.front()));
      const CliRun asked = runCli(help), direct = runCli(own);
      EXPECT_EQ(asked.status, 0);
      EXPECT_EQ(asked.err, "");
      EXPECT_EQ(asked.out, direct.out);
    }
  }
  // Only help: a command that takes no folder still refuses one.
  const CliRun show = runCli({"-C", folder.path(), "show", "x"});
  EXPECT_EQ(show.status, 2);
  EXPECT_EQ(show.err, "tanvel: -C/--dir: show takes no data folder (see 'tanvel show --help')\n");
  // Checked after all the runs above, so it also holds for the help runs that were given this
  // folder.
  EXPECT_EQ(filesIn(folder.path()), Files{});
}

TEST(Help, AMistypedWordIsAnsweredWithTheNearestInOneLine) {
  TempFolder folder;
  // Each message stands without the "tanvel: " in front and the line end, which the loop adds. The
  // x.csv named in some lines is never written, so those lines have to be refused before the input
  // file is looked for.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"improt"}, "'improt' is not a command; did you mean 'import'?"},
      {{"Import", "csv"}, "'Import' is not a command; did you mean 'import'?"},
      {{"exp"}, "'exp' is not a command; did you mean 'export'?"},
      {{"import", "cvs"}, "'cvs' is not a command of 'tanvel import'; did you mean 'csv'?"},
      {{"log", "lsit"}, "'lsit' is not a command of 'tanvel log'; did you mean 'list'?"},
      {{"import", "csv", "--log", "1", "--dryrun", "x.csv"},
       "'--dryrun' is not an option of 'tanvel import csv'; did you mean '--dry-run'?"},
      // Before what the slip left missing: --log is required too.
      {{"export", "csv", "--lgo", "1"}, "'--lgo' is not an option of 'tanvel export csv'; did you mean '--log'?"},
      {{"help", "improt"}, "'improt' is not a command; did you mean 'import'?"},
      {{"help", "import", "cvs"}, "'cvs' is not a command of 'tanvel import'; did you mean 'csv'?"},
      {{"help", "due", "soon"}, "'soon' is not a command of 'tanvel due' (see 'tanvel help --help')"},
      {{"zzzzzz"}, "'zzzzzz' is not a command (see 'tanvel --help')"},
      {{"import", "csv", "--log", "1", "x.csv", "--from", "lubelloger"},
       "--from lubelloger: no such format; it is one of 'fuelly', 'lubelogger', 'lubelogger-de', 'lubelogger-fuel', 'lubelogger-fuel-de', "
       "'lubelogger-fuel-uk', 'lubelogger-uk' or "
       "'tanvel'; did you mean 'lubelogger'? (see 'tanvel import csv --help')"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args.front() + " " + args.back());
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The whole of standard error is compared, so a second line, or a usage text after the
    // message, fails the case.
    EXPECT_EQ(run.err, "tanvel: " + message + "\n");
  }
  EXPECT_EQ(filesIn(folder.path()), Files{});
}

TEST(Help, NearestWordsAreSlipsNotOtherWords) {
  const std::vector<std::string> names{"import", "export", "due", "summary", "report", "restore"};
  EXPECT_EQ(nearestWords("improt", names), std::vector<std::string>{"import"});
  // A word that begins a name counts as near however much is missing: "re" lacks four letters of
  // "report" and five of "restore". "due" is only two edits away, yet it is left out. Ties come
  // back in the order of the list.
  EXPECT_EQ(nearestWords("re", names), (std::vector<std::string>{"report", "restore"}));
  // Two edits are still a slip in a word this short: "e" to "u", then "w" to "e".
  EXPECT_EQ(nearestWords("dew", names), std::vector<std::string>{"due"});
  EXPECT_EQ(nearestWords("backup", names), std::vector<std::string>{});
  // A letter from inside a name is not enough: "export" holds an "x" but does not begin with it.
  EXPECT_EQ(nearestWords("x", names), std::vector<std::string>{});
  EXPECT_EQ(quotedChoices({"a", "b", "c"}), "'a', 'b' or 'c'");
}

}  // namespace
}  // namespace tanvel::test
