// The command line's own surface: usage, version, statuses, and what export, due and
// summary print for a small folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/CliRun.h"
#include "support/DataFiles.h"

namespace tanvel::test {
namespace {

TEST(CommandLine, HelpGoesToStandardOutputForEachCommand) {
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
      {{"--help"}, {"Usage: tanvel [OPTIONS] [SUBCOMMAND]", "-C,--dir FOLDER", "init", "export", "import", "due",
                    "summary", "--version", "A data folder holds tanstrg.dat", "'tanvel init FOLDER'", "TANLIST.DAT",
                    "TNVL<n>.DAT"}},
      {{"init", "--help"}, {"Usage: tanvel init [OPTIONS] [FOLDER]"}},
      {{"export", "csv", "--help"}, {"Usage: tanvel export csv [OPTIONS]", "-C,--dir FOLDER", "--log N", "--all",
                                     "-o,--output PATH", "--bom"}},
      {{"export", "json", "--help"}, {"Usage: tanvel export json [OPTIONS]", "-C,--dir FOLDER", "-o,--output FILE"}},
      {{"import", "csv", "--help"}, {"Usage: tanvel import csv [OPTIONS] FILE", "-C,--dir FOLDER", "--log N",
                                     "--dry-run", "--lenient", "--from NAME", "--rules RULES", "--date-format FMT",
                                     "--separator C", "--decimal-mark C", "--keep-order", "--allow-duplicates",
                                     "--no-snap"}},
      {{"import", "--help"}, {"Usage: tanvel import [OPTIONS] [SUBCOMMAND]", "--list-formats", "csv"}},
      {{"due", "--help"}, {"Usage: tanvel due [OPTIONS]", "-C,--dir FOLDER", "--log N", "--mileage M", "--json",
                           "--only-due"}},
      {{"summary", "--help"}, {"Usage: tanvel summary [OPTIONS]", "-C,--dir FOLDER", "--log N", "--year YEAR", "--json"}},
  };
  for (const auto& [args, expected] : cases) {
    SCOPED_TRACE(args.front() + " " + args.back());
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const std::string& text : expected) EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
  const CliRun version = runCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tanvel " TANVEL_VERSION "\n");
}

TEST(CommandLine, AnUnusableCommandLineIsOneLineOnStandardErrorAndStatus2) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frob"}, "tanvel: '--frob' is not an option (see 'tanvel --help')\n"},
      {{"frob"}, "tanvel: 'frob' is not a command (see 'tanvel --help')\n"},
      {{"export"}, "tanvel: a command is required (see 'tanvel export --help')\n"},
      {{"export", "csv", "--log", "1", "--frob"},
       "tanvel: '--frob' is not an option of 'tanvel export csv' (see 'tanvel export csv --help')\n"},
      {{"export", "csv"}, "tanvel: give either --log N or --all (see 'tanvel export csv --help')\n"},
      {{"export", "csv", "--all"}, "tanvel: --all needs -o FOLDER (see 'tanvel export csv --help')\n"},
      {{"import", "csv", "--log", "1"}, "tanvel: FILE is required (see 'tanvel import csv --help')\n"},
      {{"due", "--log", "0", "--mileage", "1"}, "tanvel: --log: Value 0 not in range 1 to 999 (see 'tanvel due --help')\n"},
      {{"due", "--log", "1", "--mileage", "lots"}, "tanvel: --mileage lots: not a number (see 'tanvel due --help')\n"},
      // How to write it, naming no option the command lacks.
      {{"due", "--log", "1", "--mileage", "60,000"},
       "tanvel: --mileage 60,000: not a plain number (write it 60000) (see 'tanvel due --help')\n"},
      {{"forecast", "--log", "1", "--mileage", "$5"},
       "tanvel: --mileage $5: not a plain number (write it 5) (see 'tanvel forecast --help')\n"},
      {{"import"}, "tanvel: a command is required (see 'tanvel import --help')\n"},
      {{"import", "csv", "--log", "1", "x.csv", "--from", "lubelogger", "--rules", "r"},
       "tanvel: --from and --rules: one or the other (see 'tanvel import csv --help')\n"},
      {{"import", "csv", "--log", "1", "-", "--rules", "-"},
       "tanvel: --rules - and FILE -: standard input is read once (see 'tanvel import csv --help')\n"},
      {{"import", "csv", "--log", "1", "x.csv", "--from", "nothing"},
       "tanvel: --from nothing: no such format; it is one of 'fuelly', 'lubelogger', 'lubelogger-de', "
       "'lubelogger-fuel', 'lubelogger-fuel-de', 'lubelogger-fuel-uk', 'lubelogger-uk' or 'tanvel' (see 'tanvel import csv --help')\n"},
      {{"import", "csv", "--log", "1", "x.csv", "--separator", "|"},
       "tanvel: --separator |: one of , ; tab (see 'tanvel import csv --help')\n"},
      {{"import", "csv", "--log", "1", "x.csv", "--decimal-mark", "'"},
       "tanvel: --decimal-mark ': . or , (see 'tanvel import csv --help')\n"},
      {{"import", "csv", "--log", "1", "x.csv", "--date-format", "%d/%m"},
       "tanvel: --date-format %d/%m: a date format names the day (%d), the month (%m) and the year (%Y or %y) once "
       "each (see 'tanvel import csv --help')\n"},
      {{"summary", "--log", "1", "--year", "198"},
       "tanvel: --year: 198 is neither a year of four digits nor its last two (see 'tanvel summary --help')\n"},
      {{"summary", "--log", "1", "--year", "10000"},
       "tanvel: --year: 10000 is neither a year of four digits nor its last two (see 'tanvel summary --help')\n"},
  };
  for (const auto& [args, err] : cases) {
    SCOPED_TRACE(err);
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.out, "");
  }
}

// Two logs and one beyond the fifteen listed; log 1's records end at the free record 5.
struct SmallFolder : ::testing::Test {
  TempFolder folder;
  SmallFolder() {
    std::vector<std::string> slots = {slotBytes(1, "Citro\x89n 2CV", "03-07-2024"), slotBytes(2, "a/b\\c:..", "new log")};
    for (int n = 3; n <= 15; ++n) slots.push_back(slotBytes(n, "", ""));
    slots.push_back(slotBytes(16, "Trailer", "new log"));
    folder.write("TANLIST.DAT", directoryFile(slots));
    folder.write("TNVL1.DAT", recordBytes(10000, "01-15-85", "Oil change    ", 19.95f) +
                                  recordBytes(12500, "6/30/1985", "Tires, \"front\"", 240) +
                                  recordBytes(13000, "12-31-26", "Oil change    ", 21.5f) +
                                  recordBytes(1e20f, "01-01-27", "Wax \x01", 0.1f) + std::string(128, '\0') +
                                  recordBytes(1, "after", "the end", 1));
    folder.write("tanstrg.dat", presetsFile({"Oil change    ", "Tires"}));
  }
};

TEST_F(SmallFolder, ExportCsvWritesTheLogsRecordsUpToItsEnd) {
  const Files before = filesIn(folder.path());
  const CliRun run = runCli({"export", "csv", "--log", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Two-digit years up to this year (26) are 20YY, later ones 19YY; "6/30/1985" is cut
  // to 8 characters when stored, and reads as no date.
  EXPECT_EQ(run.out,
            "Date,Odometer,Description,Notes,Cost,Record,Stored date\r\n"
            "1985-01-15,10000,Oil change,,19.95,1,01-15-85\r\n"
            ",12500,\"Tires, \"\"front\"\"\",,240,2,6/30/198\r\n"
            "2026-12-31,13000,Oil change,,21.5,3,12-31-26\r\n"
            "1927-01-01,1e+20,Wax \xE2\x98\xBA,,0.1,4,01-01-27\r\n");
  EXPECT_EQ(runCli({"export", "csv", "--log", "2", "--bom"}).out,
            "\xEF\xBB\xBF" "Date,Odometer,Description,Notes,Cost,Record,Stored date\r\n");
  EXPECT_EQ(filesIn(folder.path()), before);
}

TEST_F(SmallFolder, ExportCsvAllNamesEachFileSafelyInsideTheFolder) {
  const Files before = filesIn(folder.path());
  const std::string out = folder.path() + "/out";
  const CliRun run = runCli({"export", "csv", "--all", "-o", out});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, out + "/01 Citro\xC3\xABn 2CV.csv: 4 records\n" + out + "/02 a_b_c_...csv: 0 records\n" + out +
                         "/16 Trailer.csv: 0 records\n");
  Files files = filesIn(out);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files["01 Citro\xC3\xABn 2CV.csv"], runCli({"export", "csv", "--log", "1"}).out);
  std::filesystem::remove_all(out);
  EXPECT_EQ(filesIn(folder.path()), before);
}

TEST_F(SmallFolder, ExportWritesNothingIntoTheDataFolder) {
  const Files before = filesIn(folder.path());
  EXPECT_EQ(runCli({"export", "json"}).status, 0);
  // The lock file too, and the record file of a slot whose number field holds no digit.
  for (const char* name : {"tnvl2.dat", "TANLIST.DAT", "Tanstrg.Dat", "TNVL99.DAT", ".tanvel-lock", "TNVL.DAT"}) {
    const CliRun run = runCli({"export", "csv", "--log", "1", "-o", name});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tanvel: " + folder.path() + "/" + name +
                           " is one of the data folder's own files; choose another name\n");
  }
  // No directory yet: the logs are none, and the export does not make one.
  TempFolder empty;
  empty.write("tanstrg.dat", emptyPresetsFile());
  const CliRun none = runCli({"export", "json"});
  EXPECT_EQ(none.status, 0);
  EXPECT_NE(none.out.find("\"logs\": []"), std::string::npos);
  EXPECT_EQ(empty.names(), std::vector<std::string>{"tanstrg.dat"});
  EXPECT_EQ(filesIn(folder.path()), before);
}

// Read back with a JSON parser of its own: the export writes its document itself.
TEST_F(SmallFolder, ExportJsonHoldsThePresetsAndEachLog) {
  const CliRun run = runCli({"export", "json", "-C", folder.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  const nlohmann::json json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json["format"], "tanvel-export");
  EXPECT_EQ(json["version"], 3);
  EXPECT_EQ(json["units"], (nlohmann::json{{"distance", "miles"}, {"volume", "gal"}, {"currency", "$"}}));
  EXPECT_EQ(run.out.rfind("{\n  \"format\": \"tanvel-export\",\n  \"version\": 3,\n  \"units\": ", 0), 0u)
      << "format, version and units come first";
  ASSERT_EQ(json["presets"].size(), 10u);
  EXPECT_EQ(json["presets"][0], (nlohmann::json{{"key", "F1"}, {"text", "Oil change"}, {"storedText", "Oil change    "}}));
  EXPECT_EQ(json["presets"][9], (nlohmann::json{{"key", "F10"}, {"text", ""}, {"storedText", ""}}));
  ASSERT_EQ(json["logs"].size(), 3u);
  const nlohmann::json& log = json["logs"][0];
  EXPECT_EQ(log["slot"], 1);
  EXPECT_EQ(log["number"], 1);
  EXPECT_EQ(log["storedNumber"], " 1 ");
  EXPECT_EQ(log["name"], "Citro\xC3\xABn 2CV");
  EXPECT_EQ(log["storedName"], "Citro\xC3\xABn 2CV" + blanks(44));
  EXPECT_EQ(log["lastEntry"], "2024-03-07");
  EXPECT_EQ(log["storedLastEntry"], "03-07-2024");
  ASSERT_EQ(log["records"].size(), 4u);
  EXPECT_EQ(log["records"][1], (nlohmann::json{{"record", 2},
                                               {"date", nullptr},
                                               {"storedDate", "6/30/198"},
                                               {"mileage", 12500},
                                               {"service", "Tires, \"front\""},
                                               {"storedService", "Tires, \"front\"" + blanks(33)},
                                               {"cost", 240}}));
  const nlohmann::json& fourth = log["records"][3];
  EXPECT_EQ(fourth["date"], "1927-01-01");
  EXPECT_EQ(fourth["mileage"].get<float>(), 1e20f);
  EXPECT_EQ(fourth["cost"].get<float>(), 0.1f);
  EXPECT_EQ(fourth["service"], "Wax \xE2\x98\xBA");
  EXPECT_NE(run.out.find("\"mileage\": 1e+20, "), std::string::npos) << "the CSV's number text";
  EXPECT_EQ(json["logs"][1]["lastEntry"], nullptr);
  EXPECT_EQ(json["logs"][1]["storedLastEntry"], "new log   ");
  EXPECT_EQ(json["logs"][1]["records"], nlohmann::json::array());
  EXPECT_EQ(json["logs"][2]["slot"], 16);
  EXPECT_EQ(json["logs"][2]["number"], 16);
}

TEST_F(SmallFolder, DueAndSummaryGiveTheUtilitiesFigures) {
  // Oil change: 10000 and 13000 over 2 matches, an interval of 1500; due past 14500.
  CliRun run = runCli({"due", "--log", "1", "--mileage", "14600"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string emptyPreset = "                                  0        0\n";
  std::string table = "SERVICE     LAST DATE  LAST MILEAGE  AVERAGE  DUE\n"
                      "Oil change  12-31-26          13000     1500  due\n"
                      "Tires                             0        0\n";
  for (int k = 3; k <= 10; ++k) table += emptyPreset;
  EXPECT_EQ(run.out, table);
  EXPECT_EQ(runCli({"due", "--log", "1", "--mileage", "14600", "--only-due"}).out,
            "SERVICE     LAST DATE  LAST MILEAGE  AVERAGE  DUE\n"
            "Oil change  12-31-26          13000     1500  due\n");
  EXPECT_EQ(runCli({"due", "--log", "1", "--mileage", "14500", "--only-due"}).out, "");
  run = runCli({"due", "--log", "1", "--mileage", "14600", "--only-due", "--json"});
  EXPECT_EQ(run.out,
            "{\n  \"format\": \"tanvel-due\",\n  \"version\": 3,\n  \"units\": {\n    \"distance\": \"miles\",\n    \"volume\": \"gal\",\n"
            "    \"currency\": \"$\"\n  },\n  \"log\": 1,\n  \"mileage\": 14600,\n  \"services\": [\n    {\n"
            "      \"key\": \"F1\",\n      \"service\": \"Oil change\",\n      \"storedService\": \"Oil change    \",\n"
            "      \"matches\": 2,\n      \"firstMileage\": 10000,\n      \"lastMileage\": 13000,\n"
            "      \"lastDate\": \"2026-12-31\",\n      \"storedLastDate\": \"12-31-26\",\n"
            "      \"averageInterval\": 1500,\n      \"due\": true\n    }\n  ]\n}\n");
  // A preset no record matches has no last date at all.
  const nlohmann::json all = nlohmann::json::parse(runCli({"due", "--log", "1", "--mileage", "1", "--json"}).out);
  EXPECT_EQ(all["services"][1]["lastDate"], nullptr);
  EXPECT_EQ(all["services"][1]["storedLastDate"], nullptr);
  EXPECT_EQ(all["services"][1]["matches"], 0);

  // The total stops at record 4's cost too (its mileage is 1 or more); year 85 is record 1
  // alone ("6/30/198" ends in "98"), so its mileage is 0.
  EXPECT_EQ(runCli({"summary", "--log", "1", "--year", "85"}).out,
            "Total cost: 281.55\nCost in year 85: 19.95\nMileage in year 85: 0\n");
  // A year of four digits is its last two, as the screens take it.
  EXPECT_EQ(runCli({"summary", "--log", "1", "--year", "1985"}).out, runCli({"summary", "--log", "1", "--year", "85"}).out);
  EXPECT_EQ(runCli({"summary", "--log", "1", "--year", "84"}).out,
            "Total cost: 281.55\nCost in year 84: 0.00\nMileage in year 84: no records for that year\n");
  // The amounts as the utilities show them: the sum 281.55002 is 281.55.
  EXPECT_EQ(runCli({"summary", "--log", "1", "--year", "2084", "--json"}).out,
            "{\n  \"format\": \"tanvel-summary\",\n  \"version\": 4,\n  \"units\": {\n    \"distance\": \"miles\",\n    \"volume\": \"gal\",\n"
            "    \"currency\": \"$\"\n  },\n  \"log\": 1,\n  \"totalCost\": 281.55,\n  \"year\": 84,\n"
            "  \"yearCost\": 0,\n  \"yearMileage\": null,\n  \"economy\": null\n}\n");
}

// As git -C and make -C are typed; given after the command too, that one counts. Paths
// on the command line are relative to where it was started, not to the data folder.
TEST_F(SmallFolder, TheDataFolderMayBeGivenBeforeTheCommand) {
  const std::string log1 = runCli({"export", "csv", "--log", "1"}).out;
  TempFolder elsewhere;
  CliRun run = runCli({"-C", folder.path(), "export", "csv", "--log", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, log1);
  run = runCli({"--dir", elsewhere.path() + "/none", "export", "csv", "--log", "1", "-C", folder.path(), "-o", "log.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(elsewhere.read("log.csv"), log1);
  std::filesystem::create_directory("sub");
  run = runCli({"-C", "sub", "summary", "--log", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: no log 1 in " + elsewhere.path() + "/sub, which has no logs yet (tanvel log add NAME adds one)\n");
  run = runCli({"-C", folder.path()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "tanvel: a command is required (see 'tanvel --help')\n");
}

// tanvel -C FOLDER alone is the full-screen program there: the command line names the
// folder to its caller and runs nothing. With anything more it is a command line.
TEST(CommandLine, TheDataFolderAloneIsTheFullScreenProgramThere) {
  struct Case {
    std::vector<const char*> args;
    std::optional<std::string> folder;
    int status;
  };
  const Case cases[] = {
      {{"-C", "some/where"}, "some/where", 0},
      {{"--dir", "some/where"}, "some/where", 0},
      {{"--dir=some/where"}, "some/where", 0},
      {{"-C", "some/where", "export"}, std::nullopt, 2},
      {{"-C", "some/where", "--frob"}, std::nullopt, 2},
      {{"-C"}, std::nullopt, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<const char*> argv{"tanvel"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::ostringstream out, err;
    std::optional<std::string> folder;
    EXPECT_EQ(runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, cliToday, &folder), c.status);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str().empty(), c.status == 0) << err.str();
  }
}

TEST_F(SmallFolder, AFolderOrLogThatIsNotThereIsRefusedWithStatus1) {
  CliRun run = runCli({"summary", "--log", "3"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: no log 3 in " + folder.path() + "\n");
  run = runCli({"due", "--log", "1", "--mileage", "1", "-C", folder.path() + "/none"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: cannot use the data folder " + folder.path() + "/none: No such file or directory\n");
  folder.write("tanstrg.dat", "\"one\"\r\n");
  run = runCli({"due", "--log", "1", "--mileage", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: tanstrg.dat: Input past end (it holds fewer than ten presets)\n");
}

// Every number option is read as the decimal digits typed: a leading zero is no octal
// and 0x no hexadecimal, which is refused as any unusable value is.
TEST_F(SmallFolder, NumberOptionsAreDecimal) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string said;  // the start of standard output, or the whole of standard error
  } cases[] = {
      {{"summary", "--log", "01", "--year", "085"}, 0, "Total cost: "},
      {{"summary", "--log", "1", "--year", "08", "--json"}, 0,
       "{\n  \"format\": \"tanvel-summary\",\n  \"version\": 4,\n  \"units\": {\n    \"distance\": \"miles\",\n    \"volume\": \"gal\",\n"
       "    \"currency\": \"$\"\n  },\n  \"log\": 1,\n  \"totalCost\": 281.55,\n  \"year\": 8,\n"},
      {{"summary", "--log", "010"}, 1, "tanvel: no log 10 in " + folder.path() + "\n"},
      {{"summary", "--log", "1", "--year", "0x55"}, 2,
       "tanvel: --year: not a decimal whole number: 0x55 (see 'tanvel summary --help')\n"},
      {{"export", "csv", "--log", "0x1"}, 2,
       "tanvel: --log: not a decimal whole number: 0x1 (see 'tanvel export csv --help')\n"},
      {{"import", "csv", "--log", "1e1", "in.csv"}, 2,
       "tanvel: --log: not a decimal whole number: 1e1 (see 'tanvel import csv --help')\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    const CliRun run = runCli(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 0) {
      EXPECT_EQ(run.out.rfind(c.said, 0), 0u) << run.out;
    } else {
      EXPECT_EQ(run.err, c.said);
    }
  }
}

}  // namespace
}  // namespace tanvel::test
