// The fill-ups on the command line: tanvel fuel economy's table and JSON, what it says of
// a fuel.txt that does not read, and tanvel check naming the lines gone stale.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/CliRun.h"
#include "core/Text.h"
#include "data/FuelFile.h"
#include "support/DataFiles.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

// Commands run through runCli on a folder the test has filled, and the exit status, output, error
// text and sometimes the files left behind are compared with literal expectations. FuelFolder
// gives its tests one shared set of log records and fuel.txt lines whose figures recur in the
// table, chart, report and summary, so changing one entry moves expectations in several tests.
// GoogleTest builds a new fixture for each test, which lets a test overwrite fuel.txt without
// affecting the next. The forecast, add and import tests build smaller logs of their own. A
// fuel.txt line points at a record by log and record number and has to agree with it, so the two
// are kept in step here except where a stale line is wanted.
struct FuelFolder : ::testing::Test {
  TempFolder folder;
  FuelFolder() {
    // The seven costs add up to the 251.24 the summary tests expect. Record 5 is dated after
    // record 4 but has the lower mileage, 41600 against 41630, which gives the mileage error in
    // the economy and the date warning in check. Record 6 is the one that is no fill-up.
    writeLog(folder, {recordBytes(41000, "01-10-26", "Fuel", 43.24), recordBytes(41300, "01-24-26", "Fuel", 40),
                      recordBytes(41420, "02-01-26", "Fuel", 14), recordBytes(41630, "02-07-26", "Fuel", 30),
                      recordBytes(41600, "02-20-26", "Fuel", 30), recordBytes(42000, "03-01-26", "Oil change", 50),
                      recordBytes(42200, "03-08-26", "Fuel", 44)});
    folder.write("tanstrg.dat", presetsFile({"Oil change"}));
    folder.write("fuel.txt",
                 "# log record date mileage volume unit full|partial\n"
                 "1 1 2026-01-10 41000 12.5 gal full price 3.459\n"
                 "1 2 2026-01-24 41300 12 gal full\n"
                 "1 3 2026-02-01 41420 4 gal partial grade Premium\n"
                 "1 4 2026-02-07 41630 7 gal full\n"
                 "1 5 2026-02-20 41600 9 gal full\n"
                 "1 7 2026-03-08 42200 10 gal full missed\n"
                 "1 6 2026-03-01 42010 1 gal full\n");
  }
};

// A tank runs from one full fill to the next and takes in the partial fills between. Record 2
// closes 300 miles on 12 gal, 25.0 mpg. Record 4 closes 120 + 210 = 330 miles on 4 + 7 = 11 gal,
// 30.0 mpg.
TEST_F(FuelFolder, EconomyIsATableOfTheFillsWithWhyAFillHasNoFigure) {
  const CliRun run = runCli({"fuel", "economy", "--log", "1", "-C", folder.path()});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  // The average divides the totals, 630 / 23 = 27.39, and is not the mean of 25.0 and 30.0, which
  // would be 27.5. The cost a mile takes only the fills of the two tanks: 40 + 14 + 30 = 84, and
  // 84 / 630 = 0.133, without the first fill's 43.24. The 570 miles of record 7 count from 41630,
  // so the lower mileage of record 5 and the stale line are both passed over as starting points.
  EXPECT_EQ(run.out,
            "Fuel economy, log 1: mpg (US gallons, miles)\n"
            "Date        Record  Mileage  Distance    gal   mpg\n"
            "2026-01-10       1    41000            12.50        first fill\n"
            "2026-01-24       2    41300       300  12.00  25.0\n"
            "2026-02-01       3    41420       120   4.00        partial: counted with the next full tank\n"
            "2026-02-07       4    41630       210   7.00  30.0\n"
            "2026-02-20       5    41600       -30   9.00        mileage 41600 is lower than the fill before it (41630)\n"
            "2026-03-01       6    42010             1.00        stale\n"
            "2026-03-08       7    42200       570  10.00        its tank began before a mileage error\n"
            "\n"
            "Average: 27.4 mpg over 630 miles and 23.00 gal (2 tanks)\n"
            "Best tank: 30.0 mpg (2026-02-07, record 4); worst: 25.0 mpg (2026-01-24, record 2)\n"
            "Fuel cost: $0.133 a mile\n"
            "1 fill has a mileage lower than the fill before it: correct its record or its line in fuel.txt\n"
            "1 line of fuel.txt no longer matches its record (tanvel check names them)\n");

  // The JSON gives the average unrounded, 630 / 23, where the table rounds it to 27.4. Grade and
  // price appear here although the table has no column for them.
  const CliRun json = runCli({"fuel", "economy", "--log", "1", "--json", "-C", folder.path()});
  EXPECT_EQ(json.status, 0);
  for (const char* member : {"\"format\": \"tanvel-economy\"", "\"figure\": \"mpg\"", "\"average\": 27.391304347826086",
                             "\"state\": \"mileage-error\"", "\"grade\": \"Premium\"", "\"price\": 3.459",
                             "\"reason\": \"partial: counted with the next full tank\""}) {
    EXPECT_NE(json.out.find(member), std::string::npos) << member;
  }
  // Written as it goes, in exactly the layout of a tree's two-blank dump.
  EXPECT_EQ(nlohmann::ordered_json::parse(json.out).dump(2) + "\n", json.out);
}

// A grade in another code page, as a hand edit leaves it: the table shows its bytes and
// the JSON stays a document, each stray byte U+FFFD.
TEST_F(FuelFolder, AGradeThatIsNotUtf8IsReplacementCharactersInTheJson) {
  // A hex escape in a C++ literal takes in every hex digit that follows it. The blank after \xE9
  // and the m after \xE8 end these two; a letter from a to f in their place would become part of
  // the escape.
  folder.write("fuel.txt", "1 1 2026-01-10 41000 12.5 gal full grade Caf\xE9 cr\xE8me\n");
  const CliRun json = runCli({"fuel", "economy", "--log", "1", "--json", "-C", folder.path()});
  EXPECT_EQ(json.status, 0);
  // The parse is a check in itself: nlohmann::json throws on a string that is not valid UTF-8, so
  // a stray byte passed through would fail here before the grade is compared. EF BF BD is U+FFFD
  // in UTF-8.
  const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json.out);
  EXPECT_EQ(parsed["fills"][0]["grade"], "Caf\xEF\xBF\xBD cr\xEF\xBF\xBDme");
}

// A tank belongs to the month of the full fill that closes it. February has three fills but one
// closed tank, record 4 with 30.0, and the only readable fill of March closes none, so its bar is
// a dash.
TEST_F(FuelFolder, TheChartHasABarAMonthOfTheTanksClosedInIt) {
  const CliRun run = runCli({"chart", "--log", "1", "--what", "economy", "--by", "month", "-C", folder.path()});
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.out.substr(0, run.out.find('\n')), "Fuel economy in mpg per month, log 1");
  std::vector<std::string> lines;
  // The step relies on the chart ending in a newline: after the last one, at equals the size and
  // the loop stops. Without it, find would give npos, and npos + 1 wraps round to 0 and starts the
  // walk again.
  for (std::size_t at = run.out.find('\n') + 1; at < run.out.size(); at = run.out.find('\n', at) + 1) {
    const std::string line = run.out.substr(at, run.out.find('\n', at) - at);
    // Only the month and the last word are kept, so the width and drawing of the bar can change
    // without breaking the test.
    lines.push_back(line.substr(0, 8) + "|" + line.substr(line.rfind(' ') + 1));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"2026-01 |25.0", "2026-02 |30.0", "2026-03 |-"}));
  // Grouping by month is refused when the chart is not asked for economy, with status 2, the
  // status that the refused arguments of fuel add give as well.
  EXPECT_EQ(runCli({"chart", "--log", "1", "--by", "month", "-C", folder.path()}).status, 2);
}

TEST_F(FuelFolder, TheReportHasAFuelSectionWithItsChartTableAndFigures) {
  const CliRun run = runCli({"report", "--log", "1", "-o", "-", "-C", folder.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::size_t section = run.out.find("<section id=\"fuel\">");
  // This has to be an assertion that stops the test: with section at npos, the substr below would
  // throw out_of_range.
  ASSERT_NE(section, std::string::npos);
  // The text is cut at the section's own closing tag, so the parts looked for must be in the fuel
  // section and cannot be found in another one.
  const std::string fuel = run.out.substr(section, run.out.find("</section>", section) - section);
  for (const char* part : {"<figcaption>Fuel economy per month (mpg)</figcaption>", "<title>2026-02: 30.0 mpg</title>",
                           "<title>2026-03: no tank</title>", "<td>partial: counted with the next full tank</td>",
                           "<p>Average: 27.4 mpg over 630 miles and 23.00 gal (2 tanks)</p>"}) {
    EXPECT_NE(fuel.find(part), std::string::npos) << part;
  }
  EXPECT_LT(section, run.out.find("<section id=\"records\">"));

  // A fuel.txt that does not read is said where the figures would be; the rest stays.
  folder.write("fuel.txt", "1 1 2026-01-10 41000 x gal full\n");
  // The report still ends with status 0 and keeps its records section, while fuel economy on a
  // file it cannot read ends with 1. The quotes round the bad word arrive as &quot; because the
  // message is escaped for HTML.
  const CliRun broken = runCli({"report", "--log", "1", "-o", "-", "-C", folder.path()});
  EXPECT_EQ(broken.status, 0) << broken.err;
  EXPECT_NE(broken.out.find("<section id=\"fuel\">\n<h2>Fuel economy</h2>\n<p>fuel.txt:1: &quot;x&quot; is no volume (a number above 0)</p>"),
            std::string::npos);
  EXPECT_NE(broken.out.find("<section id=\"records\">"), std::string::npos);
}

// A log in km and litres gives L/100 km unless its line in units.txt asks for km/L, which
// tanvel log set writes and log list shows; the same tanks either way (the fills' US
// gallons in litres).
TEST_F(FuelFolder, KmPerLitreWhereTheLogSaysSo) {
  // Joins the first line of the output with the line that starts "Average: ", so one comparison
  // covers both the units named and the figure worked out in them. Searching with the newline in
  // front finds the word only at the start of a line.
  const auto heading = [&] {
    const CliRun run = runCli({"fuel", "economy", "--log", "1", "-C", folder.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::size_t average = run.out.find("\nAverage: ");
    return run.out.substr(0, run.out.find('\n')) + " | " +
           run.out.substr(average + 1, run.out.find('\n', average + 1) - average - 1);
  };
  // Setting the units converts no mileage: the same 630 is now read as km. The volumes are
  // converted, since the lines of fuel.txt name gal themselves: 23 US gallons are 87.06 L, and
  // 87.06 / 630 * 100 = 13.82 L/100 km.
  ASSERT_EQ(runCli({"log", "set", "1", "--distance", "km", "--volume", "L", "-C", folder.path()}).status, 0);
  EXPECT_EQ(heading(), "Fuel economy, log 1: L/100 km (litres, km) | Average: 13.82 L/100 km over 630 km and 87.06 L (2 tanks)");

  // The unit is accepted as km/l and written back as km/L. The same totals turned over give 630 /
  // 87.06 = 7.2.
  const CliRun set = runCli({"log", "set", "1", "--economy", "km/l", "-C", folder.path()});
  EXPECT_EQ(set.out, "units.txt:4: log 1: distance km, volume L, economy km/L\n");
  EXPECT_EQ(heading(), "Fuel economy, log 1: km/L (litres, km) | Average: 7.2 km/L over 630 km and 87.06 L (2 tanks)");
  EXPECT_EQ(runCli({"summary", "--log", "1", "-C", folder.path()}).out,
            "Total cost: 251.24\nFuel economy: 7.2 km/L on average over 2 tanks\n");
  const CliRun list = runCli({"log", "list", "-C", folder.path()});
  EXPECT_NE(list.out.find("  km, L, $, km/L\n"), std::string::npos) << list.out;
  const nlohmann::ordered_json logs =
      nlohmann::ordered_json::parse(runCli({"log", "list", "--json", "-C", folder.path()}).out);
  EXPECT_EQ(logs["version"], 2);
  EXPECT_EQ(logs["logs"][0]["economy"], "km/L");

  // Asking for L/100km by name gives the same heading as the log had before any economy unit was
  // set.
  ASSERT_EQ(runCli({"log", "set", "1", "--economy", "L/100km", "-C", folder.path()}).status, 0);
  EXPECT_EQ(heading(), "Fuel economy, log 1: L/100 km (litres, km) | Average: 13.82 L/100 km over 630 km and 87.06 L (2 tanks)");
}

TEST_F(FuelFolder, TheSummarySaysTheAverage) {
  const CliRun run = runCli({"summary", "--log", "1", "-C", folder.path()});
  EXPECT_EQ(run.out, "Total cost: 251.24\nFuel economy: 27.4 mpg on average over 2 tanks\n");

  // Runs the command again at each call, so every use below sees the fuel.txt written just before
  // it. A member left out also compares equal to nullptr, because operator[] on a json object that
  // is not const adds a null for a missing key.
  const auto economy = [&] {
    const CliRun json = runCli({"summary", "--log", "1", "--json", "-C", folder.path()});
    EXPECT_EQ(json.status, 0);
    return nlohmann::ordered_json::parse(json.out)["economy"];
  };
  EXPECT_EQ(economy().dump(), "{\"units\":{\"figure\":\"mpg\",\"volume\":\"gal\",\"distance\":\"miles\"},"
                              "\"tanks\":2,\"distance\":630.0,\"volume\":23.0,\"average\":27.391304347826086}");
  // Fill-ups with no tank yet have an average of none; a log without any, no economy.
  folder.write("fuel.txt", "1 1 2026-01-10 41000 12.5 gal full\n");
  // One full fill only starts a tank, so the economy is there with no tanks and a null average.
  // That differs from the empty fuel.txt below, where the whole economy is null.
  EXPECT_EQ(economy()["tanks"], 0);
  EXPECT_EQ(economy()["average"], nullptr);
  folder.write("fuel.txt", "");
  EXPECT_EQ(economy(), nullptr);
  // A fuel.txt that does not read: the figures still, the problem on standard error.
  folder.write("fuel.txt", "1 1 2026-01-10\n");
  const CliRun broken = runCli({"summary", "--log", "1", "--json", "-C", folder.path()});
  EXPECT_EQ(broken.status, 0);
  EXPECT_EQ(nlohmann::ordered_json::parse(broken.out)["economy"], nullptr);
  // rfind with position 0 can match only at the start, so this tests a prefix and leaves the rest
  // of the message free.
  EXPECT_EQ(broken.err.rfind("tanvel: fuel.txt:1: ", 0), 0u) << broken.err;
}

TEST_F(FuelFolder, CheckNamesTheStaleLinesAndAFileThatDoesNotReadIsSaid) {
  // Status 1 comes with findings, and check keeps going after the stale line: the conflict copies
  // and the order of the records are reported in the same run.
  CliRun run = runCli({"check", "-C", folder.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "fuel.txt:8: stale: record 6 of log 1 does not hold 2026-03-01 at 42010; the economy passes over "
                     "it until the record or the line is put right\nno conflict copies in " +
                         folder.path() +
                         "\nlog 1, Blue van: record 5: dated 2026-02-20 but before record 4 (2026-02-07, 41630 mi) by "
                         "mileage; check its date\n");

  folder.write("fuel.txt", "1 1 2026-01-10 41000 12.5 gal full\n1 2 2026-01-24 41300 12 litres full\n");
  run = runCli({"fuel", "economy", "--log", "1", "-C", folder.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: fuel.txt:2: \"litres\" is no unit of volume (gal, imp-gal or L)\n");
  EXPECT_EQ(runCli({"check", "-C", folder.path()}).status, 1);
}

}  // namespace
}  // namespace tanvel::test

namespace tanvel::test {
namespace {

// The service text is deliberately not "Fuel", so only the lines of fuel.txt can tell the forecast
// that records 1 and 3 are fill-ups. The date given as today keeps the result independent of the
// clock.
TEST(FuelForecast, TheRecordsFuelTxtNamesAreNoService) {
  TempFolder folder;
  writeLog(folder, {recordBytes(41000, "01-10-26", "Shell station", 40), recordBytes(41300, "02-10-26", "Oil change", 50),
                    recordBytes(41600, "03-10-26", "Shell station", 42), recordBytes(41900, "04-10-26", "Oil change", 50)});
  folder.write("tanstrg.dat", presetsFile({"Oil change"}));
  const std::vector<std::string> forecast = {"forecast", "--log", "1", "--json", "--today", "2026-05-01", "-C", folder.path()};
  // The run without a fuel.txt shows that "Shell station" is forecast from these records at all;
  // otherwise its absence further down would prove nothing.
  EXPECT_NE(runCli(forecast).out.find("Shell station"), std::string::npos);
  folder.write("fuel.txt", "1 1 2026-01-10 41000 12 gal full\n1 3 2026-03-10 41600 12 gal full\n");
  const CliRun run = runCli(forecast);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.find("Shell station"), std::string::npos);
  EXPECT_NE(run.out.find("Oil change"), std::string::npos);
}

}  // namespace
}  // namespace tanvel::test

namespace tanvel::test {
namespace {

TEST(FuelAdd, TheRecordAndItsLineInOneStep) {
  TempFolder folder;
  writeLog(folder, {recordBytes(41000, "01-10-26", "Oil change", 50)});
  folder.write("tanstrg.dat", presetsFile({"Oil change"}));
  CliRun run = runCli({"fuel", "add", "--log", "1", "--date", "2026-02-01", "--mileage", "41300", "--volume", "1.5",
                       "--price", "3.35", "--partial", "--grade", "Super 95", "-C", folder.path()});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "log 1: record 2 added, fuel.txt:2: 1 2 2026-02-01 41300 1.5 gal partial price 3.35 grade Super 95\n");
  const LogRecord record = recordOf(folder.read("TNVL1.DAT"), 2);
  EXPECT_EQ(record.date(), "02-01-26");
  EXPECT_EQ(record.mileage(), 41300);
  EXPECT_EQ(fieldText(record.service()), "Fuel");
  // The exact product is 5.025. Rounding a half to the even cent would give 5.02, so the expected
  // 5.03 fixes the direction.
  EXPECT_EQ(record.cost(), 5.03f) << "3.35 * 1.5 to the cent, the half away from zero";
  // Adding a fill also updates the log's slot in TANLIST.DAT, whose ten bytes from offset 58 must
  // hold the stamp of the run.
  EXPECT_EQ(slotOf(folder.read("TANLIST.DAT"), 1).substr(58, 10), cliStamp);

  run = runCli({"fuel", "add", "--log", "1", "--date", "2026-02-20", "--mileage", "41600", "--volume", "11",
                "--missed-before", "-C", folder.path()});
  EXPECT_EQ(run.out, "log 1: record 3 added, fuel.txt:3: 1 3 2026-02-20 41600 11 gal full missed\n");

  // A fuel.txt that does not read takes no fill, and the record is not added either.
  folder.write("fuel.txt", "1 2 2026-02-01 41300 1.5 gallons partial\n");
  // Taken after fuel.txt is spoilt and before the refused add, so the comparison below covers
  // exactly that one command.
  const std::string records = folder.read("TNVL1.DAT");
  run = runCli({"fuel", "add", "--log", "1", "--date", "2026-03-01", "--mileage", "41900", "--volume", "10", "-C",
                folder.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: fuel.txt:1: \"gallons\" is no unit of volume (gal, imp-gal or L); put it right, then add "
                     "the fill-ups again\n");
  EXPECT_EQ(folder.read("TNVL1.DAT"), records);

  // Each case brings the --volume that the common arguments lack; the second also brings a 30
  // February. fuel.txt is still unreadable at this point, and status 2 rather than 1 shows that
  // arguments are judged before the file is.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--volume", "0"}, {"--volume", "2", "--date", "2026-02-30"}, {"--volume", "-1"}}) {
    std::vector<std::string> line = {"fuel", "add", "--log", "1", "--date", "2026-03-01", "--mileage", "41900", "-C", folder.path()};
    line.insert(line.end(), args.begin(), args.end());
    EXPECT_EQ(runCli(line).status, 2) << args[1];
  }
}

// The line goes into fuel.txt before the record goes into the log: a fuel.txt that
// cannot be written leaves both as they were, and a record that cannot be written takes
// its line back out (a fuel.txt there was before back byte for byte, one that was not
// gone again), so no failure leaves a fill-up half added.
TEST(FuelAdd, AFailureOnEitherFileLeavesTheFolderAsItWas) {
  const std::string fuelFull = "tanvel: error 61 (Disk full) in writeFuel: fuel.txt: No space left on device\n";
  const std::string recordFull = "tanvel: error 61 (Disk full) in writeRecord: TNVL1.DAT: No space left on device\n";
  // The call that fails picks the step: write and rename belong to the safe replacement of
  // fuel.txt, pwrite to the record in the log. By the time pwrite fails the line is already in
  // fuel.txt, so those two cases test taking it back out, once with an earlier file to restore and
  // once with none.
  const struct {
    const char* name;
    SysCall call;
    bool fuelBefore;
    std::string err;
  } cases[] = {
      {"fuel.txt's new text", SysCall::write, true, fuelFull},
      {"fuel.txt put in place", SysCall::rename, true, fuelFull},
      {"the record", SysCall::pwrite, true, recordFull},
      {"the record, no fuel.txt before", SysCall::pwrite, false, recordFull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    writeLog(folder, {recordBytes(41000, "01-10-26", "Fuel", 50)});
    folder.write("tanstrg.dat", presetsFile({"Oil change"}));
    // The comment and the CRLF line ends are there to be lost: a restore that rebuilt the file
    // from its parsed fills, or normalised its line ends, would not match the bytes taken before.
    if (c.fuelBefore) folder.write("fuel.txt", "# mine\r\n1 1 2026-01-10 41000 12.5 gal full\r\n");
    const Files before = filesIn(folder.path());
    CliRun run;
    {
      // The override lives only in this block, so the folder is read back after it is gone.
      SysOverride sys;
      sys.fail(c.call, ENOSPC);
      run = runCli({"fuel", "add", "--log", "1", "--date", "2026-02-01", "--mileage", "41300", "--volume", "11", "-C",
                    folder.path()});
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(filesIn(folder.path()), before);
    std::vector<std::string> names = {".tanvel-lock", "TANLIST.DAT", "TNVL1.DAT", "tanstrg.dat"};
    // The expected names are in byte order, capitals before small letters, which puts fuel.txt at
    // index 3, between TNVL1.DAT and tanstrg.dat.
    if (c.fuelBefore) names.insert(names.begin() + 3, "fuel.txt");
    EXPECT_EQ(folder.names(), names) << "nothing left over from the safe replace";
  }
}

}  // namespace
}  // namespace tanvel::test

namespace tanvel::test {
namespace {

// Each fuel log's export keeps its volumes and flags, in the log's unit of volume, and a
// rules file's product of price and gallons rounds its exact half cent away from zero.
TEST(FuelImport, TheExportsOfFuelLogsKeepEveryFlag) {
  const std::string fixtures = std::string(TANVEL_SOURCE_DIR) + "/tests/cli/fixtures/import/";
  const struct {
    std::vector<std::string> args;
    std::string volume;
    std::vector<std::string> lines;
  } cases[] = {
      {{"--from", "fuelly", fixtures + "fuelly.csv"}, "gal",
       {"1 1 2024-01-10 41000 12.5 gal full", "1 2 2024-01-24 41310 12.5 gal full", "1 3 2024-02-07 41630 12.5 gal full",
        "1 4 2024-02-21 41907 12 gal partial"}},
      {{"--from", "lubelogger-fuel", fixtures + "lubelogger-fuel-us.csv"}, "gal",
       {"1 1 2025-01-06 52010 11.842 gal full", "1 2 2025-01-21 52318 11.05 gal full", "1 3 2025-02-02 52460 4.5 gal partial",
        "1 4 2025-02-12 52640 7.2 gal full", "1 5 2025-03-03 53010 12.1 gal full missed"}},
      {{"--from", "lubelogger-fuel-uk", fixtures + "lubelogger-fuel-uk.csv"}, "L",
       {"1 1 2025-01-06 52010 53.8 L full", "1 2 2025-01-21 52318 50.2 L full", "1 3 2025-02-02 52460 20.4 L partial",
        "1 4 2025-02-12 52640 32.7 L full", "1 5 2025-03-03 53010 55 L full missed"}},
      {{"--from", "lubelogger-fuel-de", fixtures + "lubelogger-fuel-de.csv"}, "L",
       {"1 1 2025-01-06 52010 44.83 L full", "1 2 2025-01-21 52318 41.83 L full", "1 3 2025-02-02 52460 17.03 L partial",
        "1 4 2025-02-12 52640 27.25 L full", "1 5 2025-03-03 53010 45.8 L full missed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    TempFolder folder;
    writeLog(folder, {});
    // The unit is set before the import, because the lines are expected in the log's unit, gal or
    // L. An import into a log with other units would give other volumes and unit names.
    ASSERT_EQ(runCli({"log", "set", "1", "--volume", c.volume, "-C", folder.path()}).status, 0);
    std::vector<std::string> line = {"import", "csv", "--log", "1", "-C", folder.path()};
    line.insert(line.end(), c.args.begin(), c.args.end());
    const CliRun run = runCli(line);
    EXPECT_EQ(run.status, 0) << run.err;
    const FuelReading reading = parseFuel(folder.read("fuel.txt"));
    std::vector<std::string> lines;
    // The file is parsed and each fill written out again, so headings and comments in fuel.txt
    // play no part and only the fills are compared. The log starts empty, which is why the records
    // count from 1.
    for (const FillLine& fill : reading.fills) lines.push_back(fuelLine(fill));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(runCli({"check", "-C", folder.path()}).status, 0) << "no line is stale";
  }
}

TEST(FuelImport, ARulesProductRoundsItsHalfCentAwayFromZero) {
  TempFolder folder;
  writeLog(folder, {});
  // The names r.rules and in.csv are given without a path and are found in the folder named by -C.
  folder.write("r.rules", "date %Date\nmileage %Odometer\nservice Fuel\ncost %price * %gallons\nvolume %gallons\n"
                          "partial %partial\n");
  folder.write("in.csv", "Date,Odometer,price,gallons,partial\n2024-01-05,1000,3.35,1.5,yes\n2024-01-06,1100,2.675,1,no\n"
                         "2024-01-07,1200,3,0,no\n");
  const CliRun run = runCli({"import", "csv", "--log", "1", "--rules", "r.rules", "in.csv", "-C", folder.path()});
  EXPECT_EQ(run.out, "log 1: 3 records added (records 1 to 3); 2 fill-ups in fuel.txt (lines 2 to 3)\n") << run.err;
  const std::string records = folder.read("TNVL1.DAT");
  EXPECT_EQ(recordOf(records, 1).cost(), 5.03f);
  // A double cannot hold 2.675 exactly and keeps a value just below it, so rounding the plain
  // binary product would give 2.67. Expecting 2.68 requires the rounding to treat the price as the
  // decimal number that was written.
  EXPECT_EQ(recordOf(records, 2).cost(), 2.68f);
  EXPECT_EQ(recordOf(records, 3).cost(), 0) << "no fuel: a record and no fill-up";
  // A partial column takes yes or no; any guess at "maybe" could turn a partial fill into a full
  // one and shift the tanks, so the import must end with status 1 and quote the word.
  folder.write("in.csv", "Date,Odometer,price,gallons,partial\n2024-02-05,2000,3,1,maybe\n");
  const CliRun refused = runCli({"import", "csv", "--log", "1", "--rules", "r.rules", "in.csv", "-C", folder.path()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("\"maybe\": neither yes nor no"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace tanvel::test
