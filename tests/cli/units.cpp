// The units a log is kept in: tanvel log set writing units.txt and nothing else, what it
// refuses, units.txt as backups, check and show take it, and a units.txt that does not
// read stopping the commands that speak a log's units.
#include <gtest/gtest.h>

#include "cli/CliRun.h"
#include "support/DataFiles.h"
#include "support/LockHolder.h"

namespace tanvel::test {
namespace {

struct KmLog : ::testing::Test {
  TempFolder folder;
  KmLog() {
    writeLog(folder, {recordBytes(12000, "01-05-25", "Oil change", 80), recordBytes(27000, "01-10-26", "Oil change", 95.5f)});
    folder.write("tanstrg.dat", presetsFile({"Oil change"}));
  }
};

TEST_F(KmLog, LogSetWritesUnitsTxtAndLeavesTheDataFilesByteForByte) {
  const Files before = filesIn(folder.path());
  CliRun run = runCli({"log", "set", "1", "--distance", "KM", "--currency", "EUR"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "units.txt:4: log 1: distance km, currency EUR\n");
  run = runCli({"log", "set", "1", "--volume", "l"});
  EXPECT_EQ(run.out, "units.txt:4: log 1: distance km, volume L, currency EUR\n");

  Files after = filesIn(folder.path());
  const std::string units = after["units.txt"];
  after.erase("units.txt");
  EXPECT_EQ(after, before) << "the directory, the record file and the presets as they were";
  EXPECT_EQ(units.substr(units.rfind("\nlog") + 1), "log 1: distance km, volume L, currency EUR\n");
  run = runCli({"log", "list"});
  EXPECT_EQ(run.out.substr(run.out.find('\n') + 1), "  1  Blue van  03-07-1985        2  km, L, \u20AC\n");

  // The file is a person's too: an edit by hand is kept around the line set.
  folder.write("units.txt", "# the Golf, bought in Kiel\nlog 1: distance km  # odometer in km\n");
  run = runCli({"log", "set", "1", "--currency", "\xE2\x82\xAC"});
  EXPECT_EQ(folder.read("units.txt"), "# the Golf, bought in Kiel\nlog 1: distance km, currency \xE2\x82\xAC  # odometer in km\n");
}

TEST_F(KmLog, LogSetRefusesWhatCannotBeWritten) {
  const std::string see = " (see 'tanvel log set --help')\n";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"1"}, 2, "tanvel: give --distance, --volume, --currency, or more than one" + see},
      {{"1", "--distance", "leagues"}, 2, "tanvel: --distance leagues: the distance is miles, km or hours" + see},
      {{"1", "--volume", "barrels"}, 2, "tanvel: --volume barrels: the volume is gal, imp-gal or L" + see},
      {{"1", "--currency", "12"}, 2, "tanvel: --currency 12: a currency cannot hold a digit" + see},
      {{"0", "--distance", "km"}, 2, "tanvel: log 0: a log is 1 to 32767" + see},
      {{"2", "--distance", "km"}, 1, "tanvel: no log 2 in " + folder.path() + "\n"},
  };
  const Files before = filesIn(folder.path());
  for (const auto& c : cases) {
    std::vector<std::string> args = {"log", "set"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(args.back());
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  {
    LockHolder holder;
    ASSERT_TRUE(holder.locked());
    const CliRun run = runCli({"log", "set", "1", "--distance", "km"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("end it and set the units again"), std::string::npos) << run.err;
  }
  EXPECT_EQ(filesIn(folder.path()), before);
}

TEST_F(KmLog, AUnitsFileThatDoesNotReadIsSaidByItsLine) {
  folder.write("units.txt", "log 1: distance km\nlog 1: currency EUR\n");
  const Files before = filesIn(folder.path());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"summary", "--log", "1"}, {"forecast", "--log", "1"}, {"log", "set", "1", "--distance", "km"}}) {
    SCOPED_TRACE(args.front());
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tanvel: units.txt:2: log 1 is on line 1 already\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(filesIn(folder.path()), before);
}

TEST_F(KmLog, UnitsTxtIsBackedUpCheckedAndShownAsADataFile) {
  const std::string units = "log 1: distance km, currency EUR\n";
  folder.write("units.txt", units);
  ASSERT_EQ(runCli({"backup", "-o", "b.tar.gz"}).status, 0);
  folder.write("units.txt", "log 1: distance miles\n");
  const CliRun restore = runCli({"restore", "--force", "b.tar.gz"});
  EXPECT_EQ(restore.status, 0) << restore.err;
  EXPECT_EQ(folder.read("units.txt"), units);

  const std::string copy = "units.sync-conflict-20261223-101500-ABCDEF7.txt";
  folder.write(copy, "log 1: distance hours\n");
  const CliRun check = runCli({"check"});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out.substr(0, check.out.find('\n')), copy + ": Syncthing's conflict copy of units.txt; its text differs");
  EXPECT_EQ(runCli({"show", "units.txt"}).out, units);
}

}  // namespace
}  // namespace tanvel::test
