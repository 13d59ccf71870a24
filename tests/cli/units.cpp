// The units a log is kept in: tanvel log set writing units.txt and nothing else, what it
// refuses, units.txt as backups, check and show take it, and a units.txt that does not
// read stopping the commands that speak a log's units.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
      {{"1"}, 2, "tanvel: give --distance, --volume, --currency, --economy, or more than one" + see},
      {{"1", "--economy", "mpg"}, 2, "tanvel: --economy mpg: the economy is km/L or L/100km" + see},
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

// The import's kilometres and currency: an empty log takes them, one with records is told.
TEST_F(KmLog, AnImportGivesAnEmptyLogItsUnits) {
  folder.write("TNVL1.DAT", "");
  folder.write("km.csv", "Date,Km,Service,Cost\n2024-01-15,64000,Oil change,89.90\n");
  folder.write("kept.rules", "mileage %Km\ndistance km kept\ncurrency EUR\ndate %Date\nservice %Service\ncost %Cost\n");
  CliRun run = runCli({"import", "csv", "--log", "1", "--rules", "kept.rules", "km.csv", "--dry-run"});
  EXPECT_NE(run.out.find("\nunits.txt would say: log 1: distance km, currency EUR\n"), std::string::npos) << run.out;
  EXPECT_FALSE(folder.exists("units.txt")) << "a dry run writes nothing";
  run = runCli({"import", "csv", "--log", "1", "--rules", "kept.rules", "km.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(run.out.find('\n') + 1),
            "units.txt:4: log 1: distance km, currency EUR, as the rules give a log without records\n");
  // Kilometres the rules would make miles stay kilometres in a log kept in km.
  folder.write("made.rules", "mileage %Km\ndistance km\ndate %Date\nservice %Service\ncost %Cost\n");
  folder.write("km.csv", "Date,Km,Service,Cost\n2024-06-15,80000,Oil change,91.00\n");
  run = runCli({"import", "csv", "--log", "1", "--rules", "made.rules", "km.csv"});
  EXPECT_EQ(run.out, "log 1: 1 record added (records 2 to 2)\n");
  EXPECT_NE(runCli({"export", "csv", "--log", "1"}).out.find(",80000,"), std::string::npos);

  // A log with records keeps its units, and is told the rows' are not its own.
  ASSERT_EQ(runCli({"log", "set", "1", "--distance", "miles"}).status, 0);
  const std::string units = folder.read("units.txt");
  folder.write("km.csv", "Date,Km,Service,Cost\n2024-09-15,95000,Tyres,400\n");
  run = runCli({"import", "csv", "--log", "1", "--rules", "kept.rules", "km.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "tanvel: warning: the rows' kilometres are kept as entered, and log 1 is kept in miles (tanvel log set 1 "
            "--distance km)\n");
  EXPECT_EQ(folder.read("units.txt"), units);
}

// A car kept in kilometres and euros, from an import that kept them.
struct GolfInKm : ::testing::Test {
  TempFolder folder;
  GolfInKm() {
    writeLog(folder,
             {recordBytes(10000, "01-05-24", "Oil change", 89.9f), recordBytes(25000, "06-10-24", "Oil change", 95.5f),
              recordBytes(31000, "09-01-24", "Tyres", 1234.5f), recordBytes(40000, "01-10-25", "Oil change", 99),
              recordBytes(52000, "08-20-25", "Brake pads", 310)},
             slotBytes(1, "Golf", "08-20-2025"));
    folder.write("tanstrg.dat", presetsFile({"Oil change"}));
    folder.write("units.txt", "log 1: distance km, volume L, currency EUR\n");
  }
  static std::string lineWith(const std::string& text, const std::string& start) {
    const auto at = text.find(start);
    return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
  }
};

TEST_F(GolfInKm, EveryCommandSpeaksTheLogsUnits) {
  // An interval in km as it stands, one in miles converted and said so.
  CliRun run = runCli({"interval", "set", "Tyres", "--km", "40000"});
  EXPECT_EQ(run.out, "intervals.txt:1: Tyres: 40000 km\n");
  run = runCli({"interval", "set", "Oil change", "--miles", "10000", "--years", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  run = runCli({"forecast", "--log", "1", "--today", "2025-12-01"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(lineWith(run.out, "Log 1"), "Log 1, Golf, on 2025-12-01: about 59295 km");
  EXPECT_EQ(lineWith(run.out, "Driving rate"),
            "Driving rate: 70.8 km a day, from 10000 km on 2024-01-05 to 52000 km on 2025-08-20 (593 days)");
  // 10000 miles are 16093.44 km: due at 40000 + 16093.
  EXPECT_EQ(lineWith(run.out, "Oil change  "),
            "Oil change  2025-01-10, 40000 km  16093 km*, 1 year   56093  2025-10-16  mileage  overdue");
  EXPECT_EQ(lineWith(run.out, "Tyres"), "Tyres       2024-09-01, 31000 km           40000 km   71000  2026-05-15  mileage  ok");
  EXPECT_EQ(lineWith(run.out, "* "), "* intervals.txt gives it in miles, converted to whole km (1 mile = 1.609344 km)");

  run = runCli({"forecast", "--log", "1", "--today", "2025-12-01", "--ics", "-"});
  for (std::size_t fold; (fold = run.out.find("\r\n ")) != std::string::npos;) run.out.erase(fold, 3);
  EXPECT_NE(run.out.find("By mileage: every 16093 km (from intervals.txt\\, as 10000 miles converted)\\, due at 56093 km"),
            std::string::npos)
      << run.out;

  EXPECT_EQ(runCli({"summary", "--log", "1", "--year", "2025"}).out,
            "Total cost: \u20AC1828.90\nCost in year 25: \u20AC409.00\nDistance in year 25: 12000 km\n");
  EXPECT_EQ(lineWith(runCli({"due", "--log", "1", "--mileage", "60000"}).out, "SERVICE"),
            "SERVICE     LAST DATE  LAST KM  AVERAGE  DUE");
  EXPECT_EQ(lineWith(runCli({"chart", "--log", "1", "--what", "cost-per-km"}).out, "Cost"),
            "Cost per km per year (\u20AC), log 1");
  EXPECT_EQ(lineWith(runCli({"chart", "--log", "1", "--what", "mileage"}).out, "Distance"), "Distance per year (km), log 1");
  run = runCli({"chart", "--log", "1", "--what", "cost-per-mile"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: log 1 is kept in km: give --what cost-per-km\n");

  run = runCli({"report", "--log", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* piece : {"<th scope=\"row\">Total cost</th><td>\u20AC1828.90</td>",
                            "<th scope=\"row\">Distance</th><td>42000 km</td>",
                            "<th scope=\"row\">Cost per km</th><td>\u20AC0.044</td>",
                            "<figcaption>Cost per year (\u20AC)</figcaption>", "<figcaption>Distance (km) per year</figcaption>",
                            "<title>2024: 21000 km</title>", "<th class=\"n\">Due at km</th>",
                            "<th class=\"n\">Distance (km)</th><th>Service</th><th class=\"n\">Cost (\u20AC)</th>",
                            "<td class=\"n\">16093 km*, 1 year</td>",
                            "<p class=\"note\">* intervals.txt gives it in miles, converted to whole km"}) {
    EXPECT_NE(run.out.find(piece), std::string::npos) << piece;
  }
}

TEST_F(GolfInKm, IntervalsInHoursAreForALogKeptInHours) {
  folder.write("intervals.txt", "# the mower's\nBlades: 50 hours\n");
  CliRun run = runCli({"forecast", "--log", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "intervals.txt:2: \"Blades\": an interval in hours is for a log kept in hours, and log 1 is kept in km\n");
  EXPECT_EQ(runCli({"report", "--log", "1"}).err, run.err);

  ASSERT_EQ(runCli({"log", "set", "1", "--distance", "hours"}).status, 0);
  run = runCli({"forecast", "--log", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("50 h"), std::string::npos) << run.out;
  folder.write("intervals.txt", "Blades: 50 km\n");
  EXPECT_EQ(runCli({"forecast", "--log", "1"}).err,
            "intervals.txt:1: \"Blades\": log 1 is kept in hours, so its interval by mileage is in hours\n");
}

// A locale of the test's own, compiled into a folder of its own (LOCPATH), so that the
// machine's locales are left as they are.
class CompiledLocales {
 public:
  CompiledLocales() {
    char name[] = "/tmp/tanvel-locales-XXXXXX";
    if (!::mkdtemp(name)) return;
    path_ = name;
    const std::string command = "localedef -i de_DE -f UTF-8 " + path_ + "/de_DE.UTF-8 >/dev/null 2>&1 && "
                                "localedef -i en_GB -f UTF-8 " + path_ + "/en_GB.UTF-8 >/dev/null 2>&1";
    made_ = std::system(command.c_str()) == 0;
  }
  ~CompiledLocales() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  bool made() const { return made_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool made_ = false;
};

// The environment's locale for one run, put back after it.
CliRun runInLocale(const CompiledLocales& locales, const char* locale, const std::vector<std::string>& args) {
  ::setenv("LOCPATH", locales.path().c_str(), 1);
  ::setenv("LC_ALL", locale, 1);
  CliRun run = runCli(args);
  ::unsetenv("LC_ALL");
  ::unsetenv("LOCPATH");
  return run;
}

TEST_F(GolfInKm, TheReportWritesFiguresAsTheReadersLocaleDoes) {
  static const CompiledLocales locales;
  if (!locales.made()) GTEST_SKIP() << "localedef could not compile de_DE.UTF-8 and en_GB.UTF-8";
  CliRun run = runInLocale(locales, "de_DE.UTF-8", {"report", "--log", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* piece : {"<th scope=\"row\">Total cost</th><td>1.828,90 \u20AC</td>",
                            "<th scope=\"row\">Distance</th><td>42.000 km</td>",
                            "<th scope=\"row\">Cost per km</th><td>0,044 \u20AC</td>",
                            "<title>2024: 1.419,90 \u20AC</title>", "text-anchor=\"end\">10.000</text>",
                            "<td>31.000</td><td>Tyres", "<td>1.234,50</td>", "<td>2025-01-10, 40.000 km</td>",
                            // Dates stay ISO.
                            "2024-01-05 to 2025-08-20"}) {
    EXPECT_NE(run.out.find(piece), std::string::npos) << piece;
  }

  ASSERT_EQ(runCli({"log", "set", "1", "--currency", "\u00A3", "--distance", "miles"}).status, 0);
  run = runInLocale(locales, "en_GB.UTF-8", {"report", "--log", "1"});
  EXPECT_NE(run.out.find("<th scope=\"row\">Total cost</th><td>\u00A31,828.90</td>"), std::string::npos);
  EXPECT_NE(run.out.find("<th scope=\"row\">Mileage</th><td>42,000</td>"), std::string::npos);
  // The command line's own texts and documents keep the fixed form.
  run = runInLocale(locales, "de_DE.UTF-8", {"summary", "--log", "1"});
  EXPECT_EQ(run.out, "Total cost: \u00A31828.90\n");
  run = runInLocale(locales, "de_DE.UTF-8", {"export", "csv", "--log", "1"});
  EXPECT_NE(run.out.find(",1234.5,"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tanvel::test
