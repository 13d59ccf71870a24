// An import that explains itself: another tool's export read without --from named in
// one line, one cause said once for all its rows, the program's own export given back
// as it was, and what the dry run suggests for the rules.
#include <gtest/gtest.h>

#include "cli/CliRun.h"
#include "support/DataFiles.h"

namespace tanvel::test {
namespace {

const std::string fixtures = TANVEL_SOURCE_DIR "/tests/cli/fixtures/import/";

struct ImportExplained : ::testing::Test {
  TempFolder folder;
  ImportExplained() {
    folder.write("tanstrg.dat", presetsFile({"Oil change", "Oil filter", "Tire rotation", "", "", "", "", "", "", ""}));
    folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "03-07-1985"), slotBytes(2, "Red car", "new log")}));
  }
};

TEST_F(ImportExplained, AnotherToolsExportWithoutFromIsNamedInOneLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"lubelogger-us.csv", "lubelogger"}, {"lubelogger-uk.csv", "lubelogger-uk"},
      {"lubelogger-de.csv", "lubelogger-de"}, {"fuelly.csv", "fuelly"}};
  const Files before = filesIn(folder.path());
  for (const auto& [file, format] : cases) {
    SCOPED_TRACE(file);
    const CliRun run = runCli({"import", "csv", "--log", "2", fixtures + file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tanvel: " + fixtures + file + ": this looks like a " + format + " export: add --from " + format +
                           "\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(filesIn(folder.path()), before);
}

TEST_F(ImportExplained, OneCauseOnManyRowsIsSaidOnce) {
  std::string csv = "Date,Odometer,Description,Cost\n";
  for (int row = 2; row <= 91; ++row) csv += "2024-02-01," + std::to_string(1000 + row) + ",Oil,$" + std::to_string(row) + "\n";
  csv += "2024-13-01,5000,Oil,1\n";
  folder.write("in.csv", csv);
  const CliRun run = runCli({"import", "csv", "--log", "2", "in.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "in.csv: rows 2-91 (90 rows): column Cost: \"$2\": a currency sign needs --lenient\n"
            "in.csv:92: column Date: \"2024-13-01\": not a date (YYYY-MM-DD or month-day-year)\n");
}

// Records out of date order, two alike, a service in another case than its preset's,
// a stored date that names no day: all come back byte for byte into an empty log, and
// nothing into the log they came from.
TEST_F(ImportExplained, TheProgramsOwnExportGivesTheLogBack) {
  const std::string log = recordBytes(2000, "06-30-85", "oil change", 20) + recordBytes(1000, "01-15-85", "Tires", 200) +
                          recordBytes(1000, "01-15-85", "Tires", 200) + recordBytes(3000, "spring", "Wax", 5);
  folder.write("TNVL1.DAT", log);
  ASSERT_EQ(runCli({"export", "csv", "--log", "1", "-o", "log.csv"}).status, 0);
  CliRun run = runCli({"import", "csv", "--log", "2", "log.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.read("TNVL2.DAT"), log);
  run = runCli({"import", "csv", "--log", "1", "log.csv"});
  EXPECT_EQ(run.out, "log 1: nothing to add; 4 duplicates skipped (--allow-duplicates takes them)\n");
  EXPECT_EQ(folder.read("TNVL1.DAT"), log);
}

TEST_F(ImportExplained, TheImportSaysWhatItPassesOverAndTheDryRunSuggestsMapLines) {
  folder.write("in.csv",
               "Date,Odometer,Description,Cost,Shop\n"
               "2024-01-05,1000,Oil and filter,10,Joe's\n"
               "2024-02-05,2000,Tyre rotation,10,\n"
               "2024-03-05,3000,Detailing (full),10,Joe's\n");
  CliRun run = runCli({"import", "csv", "--log", "2", "in.csv", "--dry-run"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("map lines for a rules file (--rules), to copy and change:\n"
                         "  map /^Detailing \\(full\\)$/i to \"Detailing (full)\"\n"
                         "  map /^Oil (&|and) filter$/i to \"Oil filter\"\n"
                         "  map /^Tyre rotation$/i to \"Tire rotation\"\n"),
            std::string::npos)
      << run.out;
  run = runCli({"import", "csv", "--log", "2", "in.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "log 2: 3 records added (records 1 to 3)\nShop 2 not kept (no record holds them)\n");
}

}  // namespace
}  // namespace tanvel::test
