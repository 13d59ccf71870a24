// tanvel import csv: the rows of a CSV file checked whole, then written as new records of
// a log through the record file's own layer, or refused with nothing written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <new>
#include <string_view>
#include <thread>

#include "cli/CliRun.h"
#include "core/Failure.h"
#include "platform/FolderLock.h"
#include "platform/Sys.h"
#include "support/DataFiles.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

const std::string header = "Date,Odometer,Description,Cost\r\n";
const std::string slot1 = slotBytes(1, "Blue van", "new log");
// Older and at a lower mileage than the rows, which so follow it without a warning.
const std::string record1 = recordBytes(1, "12-01-84", "Tune-up", 50);

struct Refused {
  const char* name;
  std::string csv;
  std::vector<std::string> flags;
  std::string err;
};

// Log 1 with record 1 in use; the rows go from record 2 on.
struct ImportCsv : ::testing::Test {
  TempFolder folder;
  ImportCsv() {
    folder.write("TANLIST.DAT", directoryFile({slot1}));
    folder.write("TNVL1.DAT", record1);
  }
  CliRun import(const std::string& csv, std::vector<std::string> flags = {}) {
    folder.write("in.csv", csv);
    std::vector<std::string> args = {"import", "csv", "--log", "1", "in.csv"};
    args.insert(args.end(), flags.begin(), flags.end());
    return runCli(args);
  }
  // The import of c refused with c's message, the folder as it was.
  CliRun refused(const Refused& c) {
    folder.write("in.csv", c.csv);
    const Files before = filesIn(folder.path());
    const CliRun run = import(c.csv, c.flags);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(filesIn(folder.path()), before);
    return run;
  }
};

TEST_F(ImportCsv, RefusesAFileWithAProblemAndWritesNothing) {
  const std::string longService(48, 's');
  const Refused cases[] = {
      {"no header", "", {}, "in.csv:1: no header line\n"},
      {"a missing column", "Date,Odometer,Description\r\n2024-01-05,100,Oil\r\n", {},
       "in.csv:1: column Cost: not in the header\n"},
      {"missing columns, each named", "Notes,Cost\r\n", {},
       "in.csv:1: column Date: not in the header (nor Stored date)\n"
       "in.csv:1: column Odometer: not in the header (nor Mileage)\n"
       "in.csv:1: column Description: not in the header (nor Service)\n"},
      {"one column twice", "Date,Odometer,Mileage,Description,Cost\r\n", {},
       "in.csv:1: column Mileage: a second column for what column Odometer holds\n"},
      {"a service too long, after a blank line", header + "\r\n2024-01-05,100," + longService + ",1\r\n", {},
       "in.csv:3: column Description: 48 characters, more than the 47 a record holds\n"},
      {"a character code page 437 lacks", header + "2024-01-05,100,Oil \xE2\x82\xAC,1\r\n", {},
       "in.csv:2: column Description: \"\xE2\x82\xAC\" (U+20AC) is not in code page 437\n"},
      {"bytes that are not UTF-8", header + "2024-01-05,100,Oil \xFF,1\r\n", {},
       "in.csv:2: column Description: not valid UTF-8\n"},
      {"a zero byte", header + std::string("2024-01-05,100,Oil\0x,1\r\n", 24), {},
       "in.csv:2: column Description: a zero byte cannot be stored\n"},
      {"a day the month lacks", header + "2024-02-30,100,Oil,1\r\n", {},
       "in.csv:2: column Date: \"2024-02-30\": not a date (YYYY-MM-DD or month-day-year)\n"},
      {"a stored date too long", "Stored date,Odometer,Description,Cost\r\n01-05-2024,100,Oil,1\r\n", {},
       "in.csv:2: column Stored date: 10 characters, more than the 8 a record holds\n"},
      // Said as it would read, with the option that reads it so.
      {"a decimal comma", header + "2024-01-05,100,Oil,\"12,50\"\r\n", {},
       "in.csv:2: column Cost: \"12,50\": not a number with \".\" as the decimal mark; --decimal-mark , reads it "
       "as 12.5\n"},
      {"a decimal comma, lenient", header + "2024-01-05,100,Oil,\"12,50\"\r\n", {"--lenient"},
       "in.csv:2: column Cost: \"12,50\": not a number with \".\" as the decimal mark; --decimal-mark , reads it "
       "as 12.5\n"},
      {"a comma between thousands", header + "2024-01-05,\"41,000\",Oil,1\r\n", {},
       "in.csv:2: column Odometer: \"41,000\": \",\" between thousands needs --lenient, which reads it as 41000; "
       "--decimal-mark , reads it as 41\n"},
      {"a date the other way round", header + "15/01/2024,100,Oil,1\r\n", {},
       "in.csv:2: column Date: \"15/01/2024\": not a date (YYYY-MM-DD or month-day-year); --date-format %d/%m/%Y "
       "reads it as 2024-01-15\n"},
      {"a currency sign", header + "2024-01-05,100,Oil,$12.50\r\n", {},
       "in.csv:2: column Cost: \"$12.50\": a currency sign needs --lenient\n"},
      {"a word", header + "2024-01-05,about 100,Oil,1\r\n", {},
       "in.csv:2: column Odometer: \"about 100\": not a number\n"},
      {"infinity", header + "2024-01-05,inf,Oil,1\r\n", {}, "in.csv:2: column Odometer: \"inf\": not a number\n"},
      {"too large for a record", header + "2024-01-05,1e39,Oil,1\r\n", {},
       "in.csv:2: column Odometer: \"1e39\": outside what a record holds (about 2.9E-39 to 1.7E+38)\n"},
      {"too small for a record", header + "2024-01-05,1e-39,Oil,1\r\n", {},
       "in.csv:2: column Odometer: \"1e-39\": outside what a record holds (about 2.9E-39 to 1.7E+38)\n"},
      {"a row short of fields", header + "2024-01-05,100,Oil\r\n", {}, "in.csv:2: 3 fields where the header has 4\n"},
      {"a stray quote", header + "2024-01-05,10\"0,Oil,1\r\n", {},
       "in.csv:2: a quote inside an unquoted field, or text after a closing quote\n"},
      {"a quote never closed", header + "2024-01-05,100,Oil,1\r\n2024-01-06,100,\"Oil,1\r\n", {},
       "in.csv:3: a quoted field that is never closed\n"},
      // The rows are checked as they are read, but a file that is not well-formed is
      // said to be only that, whatever came before.
      {"a stray quote after a bad row", header + "2024-01-05,x,Oil,1\r\n2024-01-06,1\"0,Oil,1\r\n", {},
       "in.csv:3: a quote inside an unquoted field, or text after a closing quote\n"},
      {"a quote never closed under a header short of a column", "Date,Description,Cost\r\n2024-01-05,\"Oil,1\r\n", {},
       "in.csv:2: a quoted field that is never closed\n"},
      // Line ends inside a quoted field count: the bad cost stands on line 5.
      {"lines after a field of two lines", "Date,Odometer,Description,Notes,Cost\r\n"
                                           "2024-01-05,100,Oil,\"first\r\nsecond\",1\r\n\r\n"
                                           "2024-01-06,200,Oil,,x\r\n", {},
       "in.csv:5: column Cost: \"x\": not a number\n"},
      {"every bad row", header + "2024-01-05,x,Oil,1\r\n2024-01-06,100,Oil,1\r\n2024-13-01,100,Oil,y\r\n", {},
       "in.csv:2: column Odometer: \"x\": not a number\n"
       "in.csv:4: column Cost: \"y\": not a number\n"
       "in.csv:4: column Date: \"2024-13-01\": not a date (YYYY-MM-DD or month-day-year)\n"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refused(c).out, "");
  }
}

struct Accepted {
  const char* name;
  std::string csv;
  std::vector<std::string> flags;
  std::vector<std::string> records;  // from record 2 on
};

TEST_F(ImportCsv, WritesTheRowsFromTheFirstFreeRecordAndStampsTheLog) {
  const Accepted cases[] = {
      {"the issue's header", header + "2024-01-05,41000.5,Oil change,19.95\r\n2024-03-07,42000,Tires,240\r\n", {},
       {recordBytes(41000.5f, "01-05-24", "Oil change", 19.95f), recordBytes(42000, "03-07-24", "Tires", 240)}},
      // A byte order mark, names in any case, order and spacing, aliases, other columns
      // passed over, quoted commas and line ends, blank lines and rows of empty fields.
      {"a spreadsheet's file",
       "\xEF\xBB\xBF Cost ,notes,SERVICE,mileage,date\r\n"
       "\r\n"
       "5,\"two\r\nlines\",\"Tires, front \"\"A\"\"\",100,1/5/1985\r\n"
       ",,,,\r\n"
       "0.1,,  Wax,7,\n",
       {},
       {recordBytes(100, "01-05-85", "Tires, front \"A\"", 5), recordBytes(7, "", "  Wax", 0.1f)}},
      // A Date edited in a spreadsheet wins over the stored date beside it; the stored
      // date's own bytes stay where it names the same day, or where Date is empty.
      {"the date over a stored date of another day", "Date,Stored date,Odometer,Description,Cost\r\n"
                                                     "2024-01-05,spring,1,Oil,1\r\n2024-01-06,,2,Oil,2\r\n"
                                                     "2024-01-07,1/7/24,3,Oil,3\r\n2024-01-08,1/7/24,4,Oil,4\r\n"
                                                     ",spring,5,Oil,5\r\n",
       {},
       {recordBytes(1, "01-05-24", "Oil", 1), recordBytes(2, "01-06-24", "Oil", 2), recordBytes(3, "1/7/24", "Oil", 3),
        recordBytes(4, "01-08-24", "Oil", 4), recordBytes(5, "spring", "Oil", 5)}},
      {"code page 437 from UTF-8", header + "2024-01-05,1,Citro\xC3\xAB\x6E \xC2\xBD\xE2\x99\xAA,1\r\n", {},
       {recordBytes(1, "01-05-24", "Citro\x89n \xAB\x0D", 1)}},
      {"lenient amounts", header + "2024-01-05,\"12,345\",Oil,\"$1,234.50\"\r\n2024-01-05,1,Oil,-\xE2\x82\xAC" "5\r\n",
       {"--lenient", "--keep-order"},
       {recordBytes(12345, "01-05-24", "Oil", 1234.5f), recordBytes(1, "01-05-24", "Oil", -5)}},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("TANLIST.DAT", directoryFile({slot1}));
    folder.write("TNVL1.DAT", record1);
    const CliRun run = import(c.csv, c.flags);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string expected = record1;
    for (const std::string& r : c.records) expected += r;
    EXPECT_EQ(folder.read("TNVL1.DAT"), expected);
    EXPECT_EQ(folder.read("TANLIST.DAT"), directoryFile({stamped(slot1, cliStamp)}));
  }
}

TEST_F(ImportCsv, SaysWhatItAddedAndWhatADryRunWouldAdd) {
  const std::string csv = header + "2024-01-05,1,Oil,1\r\n2024-01-06,2,Oil,2\r\n";
  folder.write("in.csv", csv);
  const Files before = filesIn(folder.path());
  const CliRun dry = import(csv, {"--dry-run"});
  EXPECT_EQ(dry.status, 0);
  EXPECT_EQ(dry.out,
            "RECORD  DATE      MILEAGE  SERVICE  COST\n"
            "     2  01-05-24        1  Oil      1.00\n"
            "     3  01-06-24        2  Oil      2.00\n"
            "services: 0 given by the rules, 0 made a preset's text, 2 as they came\n"
            "as they came and no preset, the commonest: \"Oil\" 2\n"
            "log 1: 2 records would be added (records 2 to 3); nothing written, and the figures may change if the "
            "log does\n");
  EXPECT_EQ(filesIn(folder.path()), before);

  const CliRun run = import(csv);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "log 1: 2 records added (records 2 to 3)\n");

  const CliRun none = import(header + "\r\n");
  EXPECT_EQ(none.out, "log 1: nothing to add\n");
}

// A record in use after a free one stays as it is: the rows pass over it, as record
// entry's search for a free record does, and what follows the cost of a free record
// travels with it.
TEST_F(ImportCsv, FillsFreeRecordsAndPassesOverOnesInUse) {
  std::string freeWithTail = std::string(128, '\0');
  freeWithTail[100] = 'x';
  const std::string record3 = recordBytes(9500, "12-02-84", "Wax", 5);
  folder.write("TNVL1.DAT", record1 + freeWithTail + record3);
  const CliRun run = import(header + "2024-01-05,1,Oil,1\r\n2024-01-06,2,Oil,2\r\n");
  EXPECT_EQ(run.out, "log 1: 2 records added (records 2 to 4)\n");
  std::string second = recordBytes(1, "01-05-24", "Oil", 1);
  second[100] = 'x';
  EXPECT_EQ(folder.read("TNVL1.DAT"), record1 + second + record3 + recordBytes(2, "01-06-24", "Oil", 2));
}

TEST_F(ImportCsv, RefusesALogThatIsNotThereOrThatWouldPassTheLastRecord) {
  const std::string csv = header + "2024-01-05,1,Oil,1\r\n2024-01-06,2,Oil,2\r\n2024-01-07,3,Oil,3\r\n";
  folder.write("in.csv", csv);
  Files before = filesIn(folder.path());
  CliRun run = runCli({"import", "csv", "--log", "2", "in.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: no log 2 in " + folder.path() + "\n");
  EXPECT_EQ(filesIn(folder.path()), before);

  std::string full;
  for (int k = 1; k <= 32765; ++k) full += record1;
  folder.write("TNVL1.DAT", full);
  before = filesIn(folder.path());
  run = import(csv);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: log 1 has room for 2 more records (up to record 32767); in.csv has 3\n");
  EXPECT_EQ(filesIn(folder.path()), before);
}

// A disk that takes only part of the records: the new record file goes again, the log
// keeps its old one and nothing is stamped.
TEST_F(ImportCsv, AShortWriteLeavesTheFilesAsTheyWere) {
  folder.write("in.csv", header + "2024-01-05,1,Oil,1\r\n2024-01-06,2,Oil,2\r\n");
  const Files before = filesIn(folder.path());
  CliRun run;
  {
    SysOverride sys;
    sys.next().write = [](int fd, const void* buf, size_t count) {
      return sys::realCalls().write(fd, buf, count / 2);
    };
    sys.fail(SysCall::write, ENOSPC, 2);
    run = runCli({"import", "csv", "--log", "1", "in.csv"});
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: error 61 (Disk full) in writeRecord: TNVL1.DAT: No space left on device\n");
  EXPECT_EQ(filesIn(folder.path()), before);
}

// The records reached the disk but the directory did not take the stamp: the status and
// the message say both.
TEST_F(ImportCsv, AStampThatFailsAfterTheRecordsIsReportedAsAFailure) {
  folder.write("in.csv", header + "2024-01-05,1,Oil,1\r\n2024-01-06,2,Oil,2\r\n");
  CliRun run;
  {
    SysOverride sys;
    sys.fail(SysCall::pwrite, EIO);  // the directory's: the records went into a new file
    run = runCli({"import", "csv", "--log", "1", "in.csv"});
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: log 1: 2 records added (records 2 to 3), but its last-entry date could not be set: "
                     "error 72 (" + std::string(failureMessage(72)) + ") in writeSlot: TANLIST.DAT: Input/output error\n");
  EXPECT_EQ(folder.read("TNVL1.DAT").size(), 3u * 128);
  EXPECT_EQ(folder.read("TANLIST.DAT"), directoryFile({slot1}));
}

// A directory the system lets the program read but not write: refused before the records.
TEST_F(ImportCsv, AReadOnlyFileIsRefusedBeforeAnythingIsWritten) {
  folder.write("in.csv", header + "2024-01-05,1,Oil,1\r\n");
  const Files before = filesIn(folder.path());
  CliRun run;
  {
    SysOverride sys;
    sys.next().open = [](const char* path, int flags, mode_t mode) {
      if (std::string_view(path) == "TANLIST.DAT" && (flags & O_ACCMODE) == O_RDWR) return errno = EROFS, -1;
      return sys::realCalls().open(path, flags, mode);
    };
    run = runCli({"import", "csv", "--log", "1", "in.csv"});
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: TANLIST.DAT cannot be written (a read-only file or disk); nothing was imported\n");
  EXPECT_EQ(filesIn(folder.path()), before);
}


// The record keeps two digits of the year, and the export reads them back through the
// window of today's century (1927 to 2026 on the tests' day): a day outside it would
// come back as another, so it is refused with its line and the window.
TEST_F(ImportCsv, RefusesADayTheTwoDigitsOfItsYearWouldReadBackAsAnother) {
  const std::string window = " (the two digits of the year stand for 1927 to 2026)\n";
  const Refused cases[] = {
      {"next year", header + "2027-01-01,1,Oil,1\r\n", {},
       "in.csv:2: column Date: \"2027-01-01\": stored as 01-01-27, which reads back as 1927-01-01" + window},
      {"a century ago", header + "2024-01-01,1,Oil,1\r\n1925-06-01,2,Oil,1\r\n", {},
       "in.csv:3: column Date: \"1925-06-01\": stored as 06-01-25, which reads back as 2025-06-01" + window},
      {"year 0", header + "0000-01-01,1,Oil,1\r\n", {},
       "in.csv:2: column Date: \"0000-01-01\": stored as 01-01-00, which reads back as 2000-01-01" + window},
      {"year 9999", header + "9999-12-31,1,Oil,1\r\n", {},
       "in.csv:2: column Date: \"9999-12-31\": stored as 12-31-99, which reads back as 1999-12-31" + window},
      {"month-day-year", header + "1/5/1925,1,Oil,1\r\n", {},
       "in.csv:2: column Date: \"1/5/1925\": stored as 01-05-25, which reads back as 2025-01-05" + window},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    refused(c);
  }
  // Both ends of the window come back as they went in.
  const CliRun run = import(header + "1927-01-01,1,Oil,1\r\n2026-12-31,2,Oil,1\r\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.read("TNVL1.DAT"),
            record1 + recordBytes(1, "01-01-27", "Oil", 1) + recordBytes(2, "12-31-26", "Oil", 1));
}

// The total cost stops at the first record with a mileage below 1, as the screens count
// it, so a row without one would silently leave out every record after it: refused
// with the reason, or taken with --lenient and a warning that names the lines.
TEST_F(ImportCsv, RefusesAMileageBelowOneOrTakesItWithAWarningWhenLenient) {
  const std::string csv = header + "2024-01-05,100,Oil,1\r\n2024-01-06,,Wax,2\r\n2024-01-07,0.5,Oil,3\r\n"
                                   "2024-01-08,-3,Oil,4\r\n2024-01-09,1,Oil,5\r\n";
  const std::string reason = ": a mileage below 1 ends the log's total cost at this record, leaving out the ones "
                             "after it (--lenient takes it)\n";
  folder.write("in.csv", csv);
  const Files before = filesIn(folder.path());
  CliRun run = import(csv);
  EXPECT_EQ(run.status, 1);
  // One cause on two rows is said once, the first row's value shown.
  EXPECT_EQ(run.err, "in.csv:3: column Odometer: empty" + reason + "in.csv: rows 4-5 (2 rows): column Odometer: \"0.5\"" +
                         reason);
  EXPECT_EQ(filesIn(folder.path()), before);

  run = import(csv, {"--lenient"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "tanvel: warning: in.csv: a mileage below 1 on lines 3, 4, 5 (taken with --lenient): the "
                     "total cost stops at the first of them\n");
  EXPECT_EQ(run.out, "log 1: 5 records added (records 2 to 6)\n");
  EXPECT_EQ(folder.read("TNVL1.DAT").substr(2 * 128, 128), recordBytes(0, "01-06-24", "Wax", 2));
}

// A tab, a line end inside a quoted field, ESC: the screens would show them as glyphs
// of code page 437 the user never typed. Refused with the line, or blanks with
// --lenient (a CR LF is one line end, one blank). The glyphs themselves are taken.
TEST_F(ImportCsv, RefusesControlCharactersInTextsOrMakesThemBlanksWhenLenient) {
  const Refused cases[] = {
      {"a tab", header + "2024-01-05,1,Oil\tfilter,1\r\n", {},
       "in.csv:2: column Description: a tab (U+0009) cannot be stored (--lenient makes it a blank)\n"},
      {"a line end in a quoted field", header + "2024-01-05,1,Oil,1\r\n2024-01-05,1,\"Oil\r\nfilter\",1\r\n", {},
       "in.csv:3: column Description: a line end (U+000D) cannot be stored (--lenient makes it a blank)\n"},
      {"ESC", header + "2024-01-05,1,\x1b[31mOil,1\r\n", {},
       "in.csv:2: column Description: ESC (U+001B) cannot be stored (--lenient makes it a blank)\n"},
      {"a C1 control", header + "2024-01-05,1,Oil\xC2\x9B,1\r\n", {},
       "in.csv:2: column Description: a control character (U+009B) cannot be stored (--lenient makes it a blank)\n"},
      {"in the stored date", "Stored date,Odometer,Description,Cost\r\nspr\x07ng,1,Oil,1\r\n", {},
       "in.csv:2: column Stored date: a control character (U+0007) cannot be stored (--lenient makes it a blank)\n"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    refused(c);
  }
  const CliRun run = import(header + "2024-01-05,1,Oil\tfilter,1\r\n2024-01-06,2,\"Oil\r\nfilter\x1b\",1\r\n"
                                     "2024-01-07,3,\xE2\x98\xBA Wax,1\r\n",
                            {"--lenient"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "tanvel: warning: in.csv: control characters made blanks on lines 2, 3 (--lenient)\n");
  EXPECT_EQ(folder.read("TNVL1.DAT"), record1 + recordBytes(1, "01-05-24", "Oil filter", 1) +
                                          recordBytes(2, "01-06-24", "Oil filter", 1) +
                                          recordBytes(3, "01-07-24", "\x01 Wax", 1));
}

// A spreadsheet's "Unicode text" is UTF-16: said as such, not as a stray zero byte.
TEST_F(ImportCsv, NamesAFileInUtf16) {
  auto utf16 = [](std::string_view text, bool little) {
    std::string out;
    for (char c : text) out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
  };
  const std::string advice = "; TANVEL reads UTF-8: save it as UTF-8 and import it again\n";
  const Refused cases[] = {
      {"little-endian with its mark", "\xFF\xFE" + utf16(header, true), {},
       "in.csv:1: the file is UTF-16 (little-endian, by its byte order mark)" + advice},
      {"big-endian with its mark", "\xFE\xFF" + utf16(header, false), {},
       "in.csv:1: the file is UTF-16 (big-endian, by its byte order mark)" + advice},
      {"little-endian without one", utf16(header, true), {},
       "in.csv:1: the file is UTF-16 (little-endian: a zero in every other byte)" + advice},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = import(c.csv, c.flags);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
  }
}

// Standard input behind a pipe, for `... | tanvel import csv --log 1 -`; its problems
// are named as standard input's.
TEST_F(ImportCsv, ReadsStandardInputForADash) {
  struct Piped {
    int saved = ::dup(STDIN_FILENO);
    explicit Piped(const std::string& bytes) {
      int fds[2];
      if (::pipe(fds) != 0) return;
      EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      ::close(fds[1]);
      ::dup2(fds[0], STDIN_FILENO);
      ::close(fds[0]);
    }
    ~Piped() {
      ::dup2(saved, STDIN_FILENO);
      ::close(saved);
    }
  };
  {
    Piped in(header + "2024-01-05,1,Oil,1\r\n");
    const CliRun run = runCli({"import", "csv", "--log", "1", "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "log 1: 1 record added (records 2 to 2)\n");
  }
  EXPECT_EQ(folder.read("TNVL1.DAT"), record1 + recordBytes(1, "01-05-24", "Oil", 1));
  Piped in(header + "2024-01-05,x,Oil,1\r\n");
  const CliRun run = runCli({"import", "csv", "--log", "1", "-"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "standard input:2: column Odometer: \"x\": not a number\n");
}

// /dev/zero is never read (nor a terminal, nor a socket); behind a pipe it is read
// only as far as the bound, then refused, and the memory it took goes back.
TEST_F(ImportCsv, ReadsOnlyAFileOrAPipeAndOnlyAsFarAsTheBound) {
  CliRun run = runCli({"import", "csv", "--log", "1", "/dev/zero"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: cannot read /dev/zero: /dev/zero is a character device, not a regular file or a pipe\n");

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::thread zeros([writer = fds[1]] {
    const std::string block(65536, '\0');
    while (::write(writer, block.data(), block.size()) > 0) {
    }
    ::close(writer);
  });
  ::signal(SIGPIPE, SIG_IGN);
  run = runCli({"import", "csv", "--log", "1", "/dev/fd/" + std::to_string(fds[0])});
  ::close(fds[0]);
  zeros.join();
  ::signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: cannot read /dev/fd/" + std::to_string(fds[0]) +
                         ": it holds more than 64 MiB, more than an input may\n");
  EXPECT_EQ(folder.read("TNVL1.DAT"), record1);
}

// Memory running out anywhere in a command is one line and status 1, not an abort.
TEST_F(ImportCsv, RunningOutOfMemoryIsOneLineAndStatus1) {
  folder.write("in.csv", header + "2024-01-05,1,Oil,1\r\n");
  CliRun run;
  {
    SysOverride sys;
    sys.next().read = [](int, void*, size_t) -> ssize_t { throw std::bad_alloc(); };
    run = runCli({"import", "csv", "--log", "1", "in.csv"});
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: out of memory\n");
  EXPECT_EQ(folder.read("TNVL1.DAT"), record1);
}

// The new record file is written whole beside the old one and renamed over it: the old
// file is never written into, so a reader that holds it open sees it unchanged, and the
// record file keeps its owner's mode.
TEST_F(ImportCsv, TheRecordsGoInAsANewFileRenamedOverTheOld) {
  ::chmod("TNVL1.DAT", 0640);
  const int old = ::open("TNVL1.DAT", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(old, 0);
  const CliRun run = import(header + "2024-01-05,1,Oil,1\r\n");
  EXPECT_EQ(run.status, 0) << run.err;
  char bytes[300];
  EXPECT_EQ(::pread(old, bytes, sizeof bytes, 0), 128);
  ::close(old);
  EXPECT_EQ(folder.read("TNVL1.DAT"), record1 + recordBytes(1, "01-05-24", "Oil", 1));
  struct stat st {};
  ASSERT_EQ(::stat("TNVL1.DAT", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.names(), (std::vector<std::string>{lockFileName, "TANLIST.DAT", "TNVL1.DAT", "in.csv"}));
}

}  // namespace
}  // namespace tanvel::test
