// tanvel log add|list|rename and tanvel add: logs and records made without the screens,
// and what they refuse with nothing written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/CliRun.h"
#include "support/DataFiles.h"
#include "support/LockHolder.h"

namespace tanvel::test {
namespace {

struct LogCommands : ::testing::Test {
  TempFolder folder;
  LogCommands() {
    folder.write("tanstrg.dat", presetsFile({"Oil change", "Tires", "", "", "", "", "", "", "", ""}));
    writeLog(folder, {recordBytes(1000, "01-15-85", "Tires", 200)});
  }
};

TEST_F(LogCommands, LogAddTakesTheFirstFreeSlotAndSaysWhereALogPastTheListIs) {
  std::vector<std::string> slots{slotBytes(1, "Blue van", "03-07-1985")};
  for (int n = 2; n <= 15; ++n) slots.push_back(slotBytes(n, "Car " + std::to_string(n), "new log"));
  folder.write("TANLIST.DAT", directoryFile(slots));
  CliRun run = runCli({"log", "add", "Extra van"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "log 16 added: Extra van (past the fifteen the main screen lists: M and 16 open it)\n");
  slots.push_back(slotBytes(16, "Extra van", "new log"));
  EXPECT_EQ(folder.read("TANLIST.DAT"), directoryFile(slots));

  // A name longer than the field is cut as the screen cuts it, and said so.
  run = runCli({"log", "add", std::string(50, 'a') + " Ré bcdef"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "tanvel: warning: a name holds 55 characters: stored as \"" + std::string(50, 'a') + " Ré b\"\n");
  EXPECT_EQ(slotOf(folder.read("TANLIST.DAT"), 17), slotBytes(17, std::string(50, 'a') + " R\x82 b", "new log"));
}

TEST_F(LogCommands, NamesTheSlotCannotHoldAreRefusedWithNothingWritten) {
  const std::string before = folder.read("TANLIST.DAT");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"log", "add", ""}, "NAME: give the log a name (see 'tanvel log add --help')"},
      {{"log", "add", "   "}, "NAME: give the log a name (see 'tanvel log add --help')"},
      {{"log", "add", "Van\tone"}, "NAME: a control character cannot be stored (see 'tanvel log add --help')"},
      {{"log", "add", "Van €"}, "NAME: \"€\" (U+20AC) is not in code page 437 (see 'tanvel log add --help')"},
      {{"log", "rename", "1", "Van\n"}, "NAME: a control character cannot be stored (see 'tanvel log rename --help')"},
      {{"log", "rename", "0", "Van"}, "N: Value 0 not in range 1 to 999 (see 'tanvel log rename --help')"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args.back());
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tanvel: " + message + "\n");
  }
  const CliRun missing = runCli({"log", "rename", "2", "Van"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "tanvel: no log 2 in " + folder.path() + "\n");
  EXPECT_EQ(folder.read("TANLIST.DAT"), before);
}

TEST_F(LogCommands, RenameKeepsTheNumberAndTheLastEntry) {
  const CliRun run = runCli({"log", "rename", "1", "Grey van"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "log 1 renamed: Blue van is now Grey van\n");
  EXPECT_EQ(folder.read("TANLIST.DAT"), directoryFile({slotBytes(1, "Grey van", "03-07-1985")}));
}

TEST_F(LogCommands, ListShowsEveryLogWithItsRecordsAsTextAndJson) {
  std::vector<std::string> slots{slotBytes(1, "Blue van", "03-07-1985"), slotBytes(2, "", "")};
  for (int n = 3; n <= 15; ++n) slots.push_back(std::string(68, '\0'));
  slots.push_back(slotBytes(16, "Far van", "new log"));
  folder.write("TANLIST.DAT", directoryFile(slots));
  folder.write("TNVL1.DAT", recordBytes(1000, "01-15-85", "Tires", 200) + recordBytes(2000, "01-15-86", "Oil", 20));
  CliRun run = runCli({"log", "list"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "LOG  NAME      LAST ENTRY  RECORDS  UNITS\n"
            "  1  Blue van  03-07-1985        2  miles, gal, $\n"
            " 16  Far van   new log           0  miles, gal, $\n");
  run = runCli({"log", "list", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["format"], "tanvel-logs");
  ASSERT_EQ(json["logs"].size(), 2u);
  EXPECT_EQ(json["logs"][0]["lastEntry"], "1985-03-07");
  EXPECT_EQ(json["logs"][0]["records"], 2);
  EXPECT_TRUE(json["logs"][0]["economy"].is_null()) << "the usual form of its units";
  EXPECT_EQ(json["logs"][1]["slot"], 16);
  EXPECT_TRUE(json["logs"][1]["lastEntry"].is_null());

  TempFolder empty;
  run = runCli({"log", "list"});
  EXPECT_EQ(run.out, "No logs in " + empty.path() + "; tanvel log add NAME adds one\n");
}

TEST_F(LogCommands, AddWritesTheFirstFreeRecordAndStampsTheSlot) {
  CliRun run = runCli({"add", "--log", "1", "--date", "2026-12-01", "--mileage", "12500", "--service", "tires",
                       "--no-snap", "--dry-run"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "RECORD  DATE      MILEAGE  SERVICE  COST\n"
            "     2  12-01-26    12500  tires    0.00\n"
            "log 1: record 2 would be added; nothing written\n");
  EXPECT_EQ(folder.read("TNVL1.DAT"), recordBytes(1000, "01-15-85", "Tires", 200));
  run = runCli({"add", "--log", "1", "--date", "2026-12-01", "--mileage", "12500", "--service", "tires", "--cost", "0.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(run.out.rfind("log 1")), "log 1: record 2 added\n");
  EXPECT_EQ(folder.read("TNVL1.DAT"),
            recordBytes(1000, "01-15-85", "Tires", 200) + recordBytes(12500, "12-01-26", "Tires", 0.5f));
  EXPECT_EQ(folder.read("TANLIST.DAT"), directoryFile({slotBytes(1, "Blue van", cliStamp)}));
}

TEST_F(LogCommands, AddRefusesWhatAnImportRefusesWithNothingWritten) {
  const std::vector<std::pair<std::pair<std::string, std::string>, std::string>> cases = {
      {{"--cost", "$5"}, "--cost $5: not a plain number (write it 5)"},
      {{"--mileage", "12,500"}, "--mileage 12,500: not a plain number (write it 12500)"},
      {{"--date", "2027-01-05"},
       "--date: \"2027-01-05\": stored as 01-05-27, which reads back as 1927-01-05 (the two digits of the year stand "
       "for 1927 to 2026)"},
      {{"--date", "soon"}, "--date: \"soon\": "},
      {{"--mileage", "0"}, "--mileage: \"0\": a mileage below 1 ends the log's total cost at this record"},
      {{"--service", std::string(48, 's')}, "--service: 48 characters, more than the 47 a record holds"},
      {{"--service", "Oil\x01"}, "--service: "},
  };
  for (const auto& [given, message] : cases) {
    SCOPED_TRACE(given.second);
    std::vector<std::string> args{"add", "--log", "1"};
    for (const auto& [option, value] : {std::pair<std::string, std::string>{"--date", "2026-12-01"},
                                        {"--mileage", "12500"}, {"--service", "Oil"}, {"--cost", "1"}}) {
      if (option != given.first) args.insert(args.end(), {option, value});
    }
    args.insert(args.end(), {given.first, given.second});
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("tanvel: " + message, 0), 0u) << run.err;
    EXPECT_NE(run.err.find("(see 'tanvel add --help')\n"), std::string::npos) << run.err;
  }
  const CliRun missing = runCli({"add", "--log", "2", "--date", "2026-12-01", "--mileage", "1", "--service", "Oil"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(folder.read("TNVL1.DAT"), recordBytes(1000, "01-15-85", "Tires", 200));
  EXPECT_EQ(folder.read("TANLIST.DAT"), directoryFile({slotBytes(1, "Blue van", "03-07-1985")}));
}

TEST_F(LogCommands, WritersWaitForTheFolderAndAFullLogIsRefused) {
  {
    LockHolder holder;
    ASSERT_TRUE(holder.locked());
    const std::string inUse = "tanvel: the data folder " + folder.path() + " is in use by " + holder.program() +
                              " (pid " + std::to_string(holder.pid()) + "); end it and ";
    EXPECT_EQ(runCli({"log", "add", "Van"}).err, inUse + "add the log again\n");
    EXPECT_EQ(runCli({"log", "rename", "1", "Van"}).err, inUse + "rename the log again\n");
    const std::vector<std::string> add{"add", "--log", "1", "--date", "2026-12-01", "--mileage", "5", "--service", "Oil"};
    EXPECT_EQ(runCli(add).err, inUse + "add the record again\n");
    std::vector<std::string> dry = add;
    dry.push_back("--dry-run");
    EXPECT_EQ(runCli(dry).status, 0);
    EXPECT_EQ(runCli({"log", "list"}).status, 0);
  }
  std::string full;
  for (int k = 0; k < 32767; ++k) full += recordBytes(1000, "01-15-85", "Tires", 1);
  folder.write("TNVL1.DAT", full);
  const CliRun run = runCli({"add", "--log", "1", "--date", "2026-12-01", "--mileage", "5", "--service", "Oil"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: log 1 is full: records 1 to 32767 are in use\n");
  EXPECT_EQ(folder.read("TNVL1.DAT"), full);
}

}  // namespace
}  // namespace tanvel::test
