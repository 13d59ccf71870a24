// import csv over the exports of other tools: the shipped formats (--from) and rules
// files of the user's own (--rules), on fixtures written from the formats' published
// column layouts (tests/cli/fixtures/import/). Records byte for byte, the services
// made the presets they equal, duplicates left out, the rows in date order.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>

#include "cli/CliRun.h"
#include "support/DataFiles.h"

namespace tanvel::test {
namespace {

const std::string fixtures = TANVEL_SOURCE_DIR "/tests/cli/fixtures/import/";
const std::string slot1 = slotBytes(1, "Blue van", "new log");

std::string sourceFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A data folder with the shipped presets and an empty log 1.
struct ImportFormats : ::testing::Test {
  TempFolder folder;
  ImportFormats() {
    folder.write("tanstrg.dat", sourceFile(TANVEL_SOURCE_DIR "/data/tanstrg.dat"));
    folder.write("TANLIST.DAT", directoryFile({slot1, slotBytes(2, "Red car", "new log")}));
  }
  CliRun import(const std::vector<std::string>& args, int log = 1) {
    std::vector<std::string> all = {"import", "csv", "--log", std::to_string(log)};
    all.insert(all.end(), args.begin(), args.end());
    return runCli(all);
  }
};

std::string records(const std::vector<std::string>& each) {
  std::string out;
  for (const std::string& r : each) out += r;
  return out;
}

// The five service records the LubeLogger fixtures hold in each form, in date order,
// "Oil Change" and the others made the presets' texts.
const std::vector<std::string> serviceRecords = {
    recordBytes(41250, "01-15-24", "Oil change", 49.95f), recordBytes(42100, "03-02-24", "Tire rotation", 25),
    recordBytes(45010, "06-20-24", "Brake service", 1234.5f), recordBytes(46300, "07-18-24", "Oil change", 52.1f),
    recordBytes(48770, "11-05-24", "Wiper Blades", 19.99f)};

struct Format {
  const char* name;
  std::vector<std::string> args;  // after --log 1
  std::vector<std::string> records;
  std::string out;
  std::size_t rows;  // all the file's rows, each a duplicate the second time
};

TEST_F(ImportFormats, EachFixtureImportsAsItsRulesReadItAndASecondTimeAddsNothing) {
  const std::string once = " (--allow-duplicates takes them)\n";
  const std::vector<std::string> fourRecords(serviceRecords.begin(), serviceRecords.begin() + 4);
  const Format cases[] = {
      // US dates and dollars; "oil change " and the row given twice.
      {"LubeLogger, US", {"--from", "lubelogger", fixtures + "lubelogger-us.csv"}, serviceRecords,
       "log 1: 5 records added (records 1 to 5); 1 duplicate skipped" + once + "Notes 3, Tags 4 not kept (no record holds them)\n", 6},
      // British dates and pounds, newest first; the log, empty, takes the pounds.
      {"LubeLogger, British", {"--from", "lubelogger-uk", fixtures + "lubelogger-uk.csv"}, serviceRecords,
       "log 1: 5 records added (records 1 to 5)\nNotes 2 not kept (no record holds them)\nunits.txt:4: log 1: currency "
       "GBP, as the rules give a log without records\n",
       5},
      // ";" between fields, "1.234,50 €", a day without its leading zero; kilometres kept
      // and euros, which the empty log takes.
      {"LubeLogger, German", {"--from", "lubelogger-de", fixtures + "lubelogger-de.csv"}, fourRecords,
       "log 1: 4 records added (records 1 to 4)\nNotes 2, Tags 1 not kept (no record holds them)\nunits.txt:4: log 1: "
       "distance km, currency EUR, as the rules give a log without records\n",
       4},
      // The same through the US rules with the command line's overrides.
      {"LubeLogger, German by options",
       {"--from", "lubelogger", "--date-format", "%d.%m.%Y", "--separator", ";", "--decimal-mark", ",",
        fixtures + "lubelogger-de.csv"},
       fourRecords, std::string("log 1: 4 records added (records 1 to 4)\n") + "Notes 2, Tags 1 not kept (no record holds them)\n", 4},
      {"LubeLogger, US, as they came", {"--from", "lubelogger", "--no-snap", fixtures + "lubelogger-us.csv"},
       {recordBytes(41250, "01-15-24", "Oil Change", 49.95f), recordBytes(42100, "03-02-24", "Tire Rotation", 25),
        recordBytes(45010, "06-20-24", "Brake Service", 1234.5f), recordBytes(46300, "07-18-24", "oil change", 52.1f),
        recordBytes(48770, "11-05-24", "Wiper Blades", 19.99f)},
       "log 1: 5 records added (records 1 to 5); 1 duplicate skipped" + once + "Notes 3, Tags 4 not kept (no record holds them)\n", 6},
      // Fill-ups as Fuel records, the price a gallon times the gallons to the cent.
      {"Fuelly", {"--from", "fuelly", fixtures + "fuelly.csv"},
       {recordBytes(41000, "01-10-24", "Fuel", 43.24f), recordBytes(41310, "01-24-24", "Fuel", 43.74f),
        recordBytes(41630, "02-07-24", "Fuel", 42.36f), recordBytes(41907, "02-21-24", "Fuel", 41.03f)},
       std::string("log 1: 4 records added (records 1 to 4); 4 fill-ups in fuel.txt (lines 2 to 5)\n") + "car_name 4, model 4, mpg 3, miles 3, city_percentage 4, date_added 4, tags 1, notes 1 not kept (no record holds them)\n", 4},
      // ";" and decimal commas; a map by a pattern and one by the whole text.
      {"semicolons and decimal commas", {"--rules", fixtures + "semicolons.rules", fixtures + "semicolons.csv"},
       {recordBytes(41250, "01-15-24", "Oil change", 49.95f), recordBytes(42100, "03-02-24", "Oil filter", 12.4f),
        recordBytes(45010, "06-20-24", "Brake service", 1234.5f)},
       "log 1: 3 records added (records 1 to 3)\n", 3},
      // Kilometres made whole miles; a German service mapped, one renamed by an if block.
      {"kilometres", {"--rules", fixtures + "kilometres.rules", fixtures + "kilometres.csv"},
       {recordBytes(41250, "01-15-24", "Oil change", 89.9f), recordBytes(45007, "06-20-24", "Inspektion", 310),
        recordBytes(46609, "09-02-24", "Tire rotation", 40)},
       "log 1: 3 records added (records 1 to 3)\n", 3},
      // The columns by position; a totals row skipped by an if block.
      {"no header", {"--rules", fixtures + "no-header.rules", fixtures + "no-header.csv"},
       {recordBytes(41250, "01-15-24", "Oil change", 49.95f), recordBytes(42100, "03-02-24", "Tire rotation", 25),
        recordBytes(45010, "06-20-24", "Brake service", 234.5f)},
       "log 1: 3 records added (records 1 to 3)\nshop 2 not kept (no record holds them)\n", 3},
  };
  for (const Format& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("TANLIST.DAT", directoryFile({slot1}));
    folder.write("TNVL1.DAT", "");
    std::remove("units.txt");
    CliRun run = import(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(folder.read("TNVL1.DAT"), records(c.records));
    EXPECT_EQ(folder.read("TANLIST.DAT"), directoryFile({stamped(slot1, cliStamp)}));

    folder.write("TANLIST.DAT", directoryFile({slot1}));
    run = import(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "log 1: nothing to add; " + std::to_string(c.rows) + " duplicates skipped" + once);
    EXPECT_EQ(folder.read("TNVL1.DAT"), records(c.records));
    EXPECT_EQ(folder.read("TANLIST.DAT"), directoryFile({slot1})) << "stamped for nothing";
  }
}

TEST_F(ImportFormats, ADuplicateIsTakenWithAllowDuplicates) {
  CliRun run = import({"--from", "lubelogger", "--allow-duplicates", fixtures + "lubelogger-us.csv"});
  EXPECT_EQ(run.out, "log 1: 6 records added (records 1 to 6)\nNotes 3, Tags 4 not kept (no record holds them)\n");
  EXPECT_EQ(folder.read("TNVL1.DAT").substr(0, 2 * 128), serviceRecords[0] + serviceRecords[0]);
}

// The dry run: what would be stored, a line a record, and what the user may want to
// write a map line for or know is not kept.
TEST_F(ImportFormats, TheDryRunSaysWhatWouldBeStoredAndWhatIsNot) {
  folder.write("TNVL1.DAT", recordBytes(41250, "01-15-24", "Oil change", 49.95f));
  const Files before = filesIn(folder.path());
  const CliRun run = import({"--from", "lubelogger", "--dry-run", fixtures + "lubelogger-us.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "RECORD  DATE      MILEAGE  SERVICE           COST\n"
            "     2  03-02-24    42100  Tire rotation    25.00\n"
            "     3  06-20-24    45010  Brake service  1234.50\n"
            "     4  07-18-24    46300  Oil change       52.10\n"
            "     5  11-05-24    48770  Wiper Blades     19.99\n"
            "services: 0 given by the rules, 5 made a preset's text, 1 as they came\n"
            "as they came and no preset, the commonest: \"Wiper Blades\" 1\n"
            "columns no record holds, passed over (the rows with content in each): Notes 3, Tags 4\n"
            "duplicates: 2 rows have the date, mileage, service and cost of a record of the log or of an earlier row\n"
            "map lines for a rules file (--rules), to copy and change:\n"
            "  map /^Wiper Blades$/i to \"Wiper Blades\"\n"
            "log 1: 4 records would be added (records 2 to 5); 2 duplicates skipped (--allow-duplicates takes them); "
            "nothing written, and the figures may change if the log does\n");
  EXPECT_EQ(filesIn(folder.path()), before);

  const CliRun fuel = import({"--from", "fuelly", "--dry-run", fixtures + "fuelly.csv"});
  EXPECT_NE(fuel.out.find("services: 4 given by the rules, 0 made a preset's text, 0 as they came\n"
                          "columns no record holds, passed over (the rows with content in each): car_name 4, "
                          "model 4, mpg 3, miles 3, city_percentage 4, date_added 4, tags 1, notes 1\n"),
            std::string::npos)
      << fuel.out;
  // The fill-ups beside their records, as fuel.txt would get them, the flags kept.
  const CliRun fills = import({"--from", "lubelogger-fuel", "--dry-run", fixtures + "lubelogger-fuel-us.csv"});
  EXPECT_NE(fills.out.find("     6  03-03-25    53010  Fuel     41.14\n"
                           "fuel.txt would get:\n"
                           "RECORD  DATE        MILEAGE      VOLUME  FILL\n"
                           "     2  2025-01-06    52010  11.842 gal  full\n"
                           "     3  2025-01-21    52318   11.05 gal  full\n"
                           "     4  2025-02-02    52460     4.5 gal  partial\n"
                           "     5  2025-02-12    52640     7.2 gal  full\n"
                           "     6  2025-03-03    53010    12.1 gal  full, after a missed fill-up\n"
                           "services: "),
            std::string::npos)
      << fills.out;
  EXPECT_EQ(filesIn(folder.path()), before);
  const CliRun skipped = import({"--rules", fixtures + "no-header.rules", "--dry-run", fixtures + "no-header.csv"});
  EXPECT_NE(skipped.out.find("shop 2\nskipped by the rules: 1 row\n"), std::string::npos) << skipped.out;
  // A fuel.txt the import would refuse refuses the dry run too, in the same words.
  folder.write("fuel.txt", "1 1 2024-01-10\n");
  const CliRun refused = import({"--from", "lubelogger-fuel", "--dry-run", fixtures + "lubelogger-fuel-us.csv"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "tanvel: fuel.txt:1: a fill is: log record date mileage volume unit full|partial (and missed, "
                         "price P, grade TEXT); put it right, then add the fill-ups again\n");
  EXPECT_EQ(import({"--from", "lubelogger-fuel", fixtures + "lubelogger-fuel-us.csv"}).err, refused.err);
}

// Kilometres kept as they were entered: the log then counts kilometres.
TEST_F(ImportFormats, KilometresAreKeptAsEnteredWhereTheRulesSaySo) {
  std::string rules = sourceFile(fixtures + "kilometres.rules");
  rules.replace(rules.find("distance km"), 11, "distance km kept");
  folder.write("kept.rules", rules);
  const CliRun run = import({"--rules", "kept.rules", fixtures + "kilometres.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.read("TNVL1.DAT").substr(0, 128), recordBytes(66385, "01-15-24", "Oil change", 89.9f));
}

// TANVEL's own export has nothing a record cannot hold: its Notes are empty and its
// Record numbers are read for nothing.
TEST_F(ImportFormats, AnExportOfTanvelPassesNothingOverUnsaid) {
  folder.write("TNVL1.DAT", recordBytes(41250, "01-15-24", "Oil change", 49.95f));
  ASSERT_EQ(runCli({"export", "csv", "--log", "1", "-o", "log.csv"}).status, 0);
  const CliRun run = import({"--dry-run", "log.csv"}, 2);
  EXPECT_EQ(run.out, "RECORD  DATE      MILEAGE  SERVICE      COST\n"
                     "     1  01-15-24    41250  Oil change  49.95\n"
                     "services: 0 given by the rules, 0 made a preset's text, 1 as they came\n"
                     "log 2: 1 record would be added (records 1 to 1); nothing written, and the figures may change "
                     "if the log does\n");
}

// A file written newest first, as several trackers export: in date order its
// intervals come out as they were driven; in the file's order (--keep-order) the
// services-due test would find them negative.
TEST_F(ImportFormats, ANewestFirstFileGoesInInDateOrderAndItsIntervalsAreSane) {
  CliRun run = import({"--from", "lubelogger-uk", fixtures + "lubelogger-uk.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.read("TNVL1.DAT"), records(serviceRecords));
  const std::string oilChange = "Oil change      07-18-24          46300     2525  due\n";
  EXPECT_NE(runCli({"due", "--log", "1", "--mileage", "50000"}).out.find(oilChange), std::string::npos);

  run = import({"--from", "lubelogger-uk", "--keep-order", fixtures + "lubelogger-uk.csv"}, 2);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.read("TNVL2.DAT").substr(0, 128), serviceRecords[4]);
  EXPECT_NE(runCli({"due", "--log", "2", "--mileage", "50000"}).out.find("01-15-24          41250    -2525"),
            std::string::npos);
}

// History added after newer records: one line says so, and the rows go in all the same.
TEST_F(ImportFormats, RowsThatBeginBeforeTheLogsLastRecordAreSaidInOneLine) {
  folder.write("TNVL1.DAT", recordBytes(50000, "12-01-24", "Tune-up", 80));
  const CliRun run = import({"--from", "lubelogger", fixtures + "lubelogger-us.csv"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "tanvel: warning: log 1: the rows begin (line 2: 01-15-24, 41250) before its last record (record "
                     "1: 12-01-24, 50000); the services-due test reads the records in record order\n");
  EXPECT_EQ(folder.read("TNVL1.DAT").size(), 6u * 128);
}

// A Date edited in a spreadsheet arrives; the other rows give back their stored dates
// byte for byte, a form of its own and a text that is no date among them.
TEST_F(ImportFormats, AnEditedDateInAnExportArrivesAndTheOthersKeepTheirStoredBytes) {
  folder.write("TNVL1.DAT", recordBytes(41250, "1/15/24", "Oil change", 49.95f) +
                                recordBytes(42100, "03-02-24", "Tire rotation", 25) +
                                recordBytes(45010, "spring", "Wax", 10));
  ASSERT_EQ(runCli({"export", "csv", "--log", "1", "-o", "log.csv"}).status, 0);
  std::string csv = folder.read("log.csv");
  ASSERT_NE(csv.find("2024-03-02,42100"), std::string::npos) << csv;
  csv.replace(csv.find("2024-03-02"), 10, "2024-03-09");
  folder.write("log.csv", csv);
  for (const std::vector<std::string>& format : {std::vector<std::string>{}, std::vector<std::string>{"--from", "tanvel"}}) {
    SCOPED_TRACE(format.empty() ? "the default" : "--from tanvel");
    folder.write("TNVL2.DAT", "");
    std::vector<std::string> args = format;
    args.push_back("log.csv");
    const CliRun run = import(args, 2);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(folder.read("TNVL2.DAT"), recordBytes(41250, "1/15/24", "Oil change", 49.95f) +
                                            recordBytes(42100, "03-09-24", "Tire rotation", 25) +
                                            recordBytes(45010, "spring", "Wax", 10));
  }
}

// A value the rules cannot read is said with its line and column, and how the options
// that would read it read it; nothing is written.
TEST_F(ImportFormats, AValueTheRulesCannotReadIsSaidAsItWouldRead) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string err;
  };
  const std::string us = fixtures + "lubelogger-us.csv", de = fixtures + "lubelogger-de.csv";
  const Case cases[] = {
      // One cause on many rows is said once, with the rows and the first one's value.
      {"US dates by the British rules", {"--from", "lubelogger-uk", us},
       us + ": rows 2, 4-5, 7 (4 rows): column Date: \"1/15/2024\": not a date as %d/%m/%Y; --date-format %m/%d/%Y "
            "reads it as 2024-01-15\n"},
      {"German amounts by the US rules", {"--from", "lubelogger", "--separator", ";", "--date-format", "%d.%m.%Y", de},
       de + ": rows 2-5 (4 rows): column Cost: \"49,95 €\": not a number with \".\" as the decimal mark; --decimal-mark , "
            "reads it as 49.95\n"},
      {"a German file by the US rules", {"--from", "lubelogger", de},
       de + ":1: column Date: not in the header\n" + de + ":1: column Odometer: not in the header\n" + de +
           ":1: column Description: not in the header\n" + de + ":1: column Cost: not in the header\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Files before = filesIn(folder.path());
    const CliRun run = import(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(filesIn(folder.path()), before);
  }
}

// A rules file that does not read is refused line by line, before any data folder is
// entered or locked.
TEST_F(ImportFormats, ARulesFileThatDoesNotReadIsRefusedLineByLine) {
  const std::string columns = "date %Date\nmileage %Odometer\nservice %Description\ncost %Cost\n";
  struct Case {
    const char* name;
    std::string rules;
    std::string err;
  };
  const Case cases[] = {
      {"a word that is no rule", columns + "colour red\n",
       "r.rules:5: \"colour\" is no rule (fields, skip, separator, date-format, decimal-mark, thousands-separator, "
       "currency-sign, distance, currency, date, stored-date, mileage, service, cost, ignore, map, if)\n"},
      {"forms that are none", "separator |\ndate-format %d/%m\ndecimal-mark '\ndistance furlongs\n" + columns,
       "r.rules:1: separator \"|\": one of , ; tab\n"
       "r.rules:2: date-format \"%d/%m\": a date format names the day (%d), the month (%m) and the year (%Y or %y) "
       "once each\n"
       "r.rules:3: decimal-mark \"'\": . or ,\n"
       "r.rules:4: distance \"furlongs\": miles, km (made miles) or km kept (as entered)\n"},
      {"a pattern that does not compile", columns + "map /oil(/i to \"Oil change\"\n",
       "r.rules:5: /oil(/i: missing closing parenthesis at offset 4\n"},
      {"a map without its text", columns + "map \"Oil Change\" \"Oil change\"\nmap /x/q to \"y\"\n",
       "r.rules:5: map \"Oil Change\": to \"TEXT\" after it\n"
       "r.rules:6: /q is no flag of a pattern (only i, for any case)\n"},
      {"a text a record cannot hold", columns + "map \"x\" to \"" + std::string(48, 'y') + "\"\n",
       "r.rules:5: \"" + std::string(48, 'y') + "\": 48 characters, more than the 47 a record holds\n"},
      {"if blocks", columns + "  service x\nif %Tags /oil/\nif\n  skip\n",
       "r.rules:5: an indented line outside an if block\n"
       "r.rules:6: an if without indented lines under it\n"
       "r.rules:7: if needs a pattern: if %COLUMN /PATTERN/, or if PATTERN for the whole row\n"
       "r.rules:8: an indented line outside an if block\n"},
      {"a value twice, a product of the mileage", "fields date, mileage, service, cost\ndate %Date\ncost %a * %b\n"
                                                  "mileage %a * %b\n",
       "r.rules:2: the date is given already, by the fields line\n"
       "r.rules:3: the cost is given already, by the fields line\n"
       "r.rules:4: the mileage is given already, by the fields line\n"},
      // Said once, on its own line: the service is not also "given by nothing".
      {"a fixed service a record cannot hold", "date %Date\nmileage %Odometer\ncost %Cost\nservice " +
                                                   std::string(60, 's') + "\n",
       "r.rules:4: \"" + std::string(60, 's') + "\": 60 characters, more than the 47 a record holds\n"},
      {"nothing for the mileage", "date %Date\nservice Fuel\ncost %Cost * %Gallons\n",
       "r.rules:3: nothing gives the mileage (a mileage line, or mileage in the fields line)\n"},
      // An editor's byte order mark and CR LF are no part of a rule.
      {"a byte order mark, CR LF", "\xEF\xBB\xBF" "date %Date\r\nmileage %Odometer\r\nservice %Description\r\n"
                                   "cost %Cost\r\nskip x\r\n",
       "r.rules:5: skip \"x\": the number of rows at the top to pass over\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("r.rules", c.rules);
    folder.write("in.csv", "Date,Odometer,Description,Cost\r\n2024-01-05,1,Oil,1\r\n");
    // A folder that is not there: the rules are refused before it would be entered.
    const CliRun run = import({"--rules", "r.rules", "in.csv", "-C", folder.path() + "/none"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
  }
}

// A pattern PCRE2 gives up on (its limit of backtracking) is said, not taken as no match.
TEST_F(ImportFormats, APatternThatGivesUpIsSaidWithItsLine) {
  folder.write("r.rules", "date %Date\nmileage %Odometer\nservice %Description\ncost %Cost\nmap /^(a+)+$/ to \"A\"\n");
  folder.write("in.csv", "Date,Odometer,Description,Cost\r\n2024-01-05,1," + std::string(40, 'a') + "b,1\r\n");
  const CliRun run = import({"--rules", "r.rules", "in.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "in.csv:2: column Description: r.rules:5: /^(a+)+$/: match limit exceeded\n");
}

// The rows after one a pattern gave up on are not matched again: a whole file of them
// ends in well under a second, where each row used to spend PCRE2's own limit.
TEST_F(ImportFormats, APatternThatGivesUpStopsTheImportThere) {
  folder.write("r.rules", "date %Date\nmileage %Odometer\nservice %Description\ncost %Cost\nif %Description /^(a|aa)+$/\n"
                          "  cost 0\n");
  std::string csv = "Date,Odometer,Description,Cost\r\n";
  for (int k = 0; k < 1000; ++k) csv += "2024-01-05," + std::to_string(k + 1) + "," + std::string(40, 'a') + "b,1\r\n";
  folder.write("in.csv", csv);
  const auto start = std::chrono::steady_clock::now();
  const CliRun run = import({"--rules", "r.rules", "in.csv"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "in.csv:2: r.rules:5: /^(a|aa)+$/: match limit exceeded\n"
            "in.csv:3: not read: r.rules:5: /^(a|aa)+$/ gave up on an earlier row\n");
}

// The matches of a whole file share one budget of steps: a pattern that stays under the
// limit of one match on every row of a full log stops early with its rule named (it used
// to spend its steps on every row, seconds to a minute with the lock held), where a full
// log through cheap patterns is untouched.
TEST_F(ImportFormats, TheMatchesOfAFileShareOneBudgetOfSteps) {
  constexpr int fullLog = 32766;
  folder.write("slow.rules", "date %Date\nmileage %Odometer\nservice %Description\ncost %Cost\n"
                             "if %Description /^(a|aa)+$/\n  cost 0\n");
  std::string csv = "Date,Odometer,Description,Cost\r\n";
  for (int k = 0; k < fullLog; ++k) csv += "2024-01-05," + std::to_string(k + 1) + "," + std::string(24, 'a') + "b,1\r\n";
  folder.write("slow.csv", csv);
  const auto start = std::chrono::steady_clock::now();
  CliRun run = import({"--rules", "slow.rules", "slow.csv"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(run.status, 1);
  // Where it stops depends on how PCRE2 counts, machine code or not.
  std::smatch lines;
  ASSERT_TRUE(std::regex_match(run.err, lines,
                               std::regex("slow\\.csv:([0-9]+): slow\\.rules:5: /\\^\\(a\\|aa\\)\\+\\$/: the 250000000 steps "
                                          "all the rows' matches may take are spent\n"
                                          "slow\\.csv:([0-9]+): not read: slow\\.rules:5: /\\^\\(a\\|aa\\)\\+\\$/ gave up "
                                          "on an earlier row\n")))
      << run.err;
  EXPECT_GT(std::stoi(lines[1]), 100);
  EXPECT_LT(std::stoi(lines[1]), fullLog / 10);
  EXPECT_EQ(std::stoi(lines[2]), std::stoi(lines[1]) + 1);

  // Forty maps and a test of the whole row on each row of a full log.
  std::string rules = "date %Date\nmileage %Odometer\nservice %Description\ncost %Cost\nif /fuel|gas|petrol/i\n  cost 0\n";
  for (int k = 0; k < 40; ++k) rules += "map /^service number " + std::to_string(k + 100) + "$/i to \"Oil change\"\n";
  folder.write("many.rules", rules);
  csv = "Date,Odometer,Description,Cost\r\n";
  for (int k = 0; k < fullLog; ++k) csv += "2024-01-05," + std::to_string(k + 1) + ",Service number " + std::to_string(k % 50) + ",1\r\n";
  folder.write("many.csv", csv);
  run = import({"--rules", "many.rules", "many.csv", "--dry-run"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("log 1: 32766 records would be added"), std::string::npos) << run.out.substr(0, 200);
}

TEST(ImportFormatList, NamesTheShippedFormatsAndWhereTheyAre) {
  const CliRun run = runCli({"import", "--list-formats"});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* line : {"fuelly              Fuelly's fill-ups, each a Fuel record",
                           "lubelogger          LubeLogger's service records from a server in the US",
                           "lubelogger-de       LubeLogger's service records from a German server",
                           "lubelogger-fuel     LubeLogger's fuel records from a server in the US",
                           "lubelogger-fuel-de  LubeLogger's fuel records from a German server",
                           "lubelogger-fuel-uk  LubeLogger's fuel records from a British server",
                           "lubelogger-uk       LubeLogger's service records from a British server",
                           "tanvel              TANVEL's own export (tanvel export csv), the default"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line;
  }
  EXPECT_NE(run.out.find("/share/tanvel/import)\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tanvel::test
