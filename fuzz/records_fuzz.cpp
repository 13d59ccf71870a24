// Any bytes as TNVL1.DAT: the log view, the services-due test, the three summaries and
// the printed log read it without failing or writing, the view and the printer show
// the stored bytes unchanged, and an addition and an edit write their one record and
// the directory stamp and nothing else. The first three bytes, which are also part of
// the file, pick the jump, the year and the current mileage.

#include <array>

#include "FuzzSupport.h"
#include "console/Format.h"
#include "support/Oracles.h"

using namespace tanvel;
using namespace tanvel::fuzz;

namespace {

constexpr std::size_t longestInput = 64 * 1024;

std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

const std::array<std::string, 10> presets = {padded("Oil change", 14),
                                             padded("Oil filter", 14),
                                             padded("Air filter", 14),
                                             padded("Tires", 14),
                                             padded("Brakes", 14),
                                             padded("Battery", 14),
                                             "",
                                             "",
                                             "Spark plugs",
                                             "Inspection"};

const std::string logName = padded("Fuzzed log", 55);
const std::string directory = test::directoryFile({test::slotBytes(1, logName, "new log")});

void checkFirstPage(const std::string& records) {
  AppRun app;
  app.terminal.type(test::passNotice).type("M1\r");
  app.run();
  FUZZ_CHECK(app.scriptEnded, app.snapshot());
  // Each record keeps its row whatever its widths; a wide mileage moves the service on,
  // and a cost wider than nine places reaches back into it.
  for (int k = 1; k <= 15; ++k) {
    LogRecord record = recordOf(records, k);
    FUZZ_CHECK(cellsOf(app, k + 5, 7, 8) == record.date(), app.snapshot());
    if (formatMask("######", record.mileage()).size() == 6 && formatMask("###.##", record.cost()).size() <= 9) {
      FUZZ_CHECK(cellsOf(app, k + 5, 25, 47) == record.service(), app.snapshot());
    }
  }
  FUZZ_CHECK(app.row(21) == std::string(80, ' '), app.snapshot());
  FUZZ_CHECK(app.text(22, 1, 37) == "Press letter for desired function ...", app.snapshot());
  FUZZ_CHECK(app.text(23, 2, 11) == "N= next pag", app.snapshot());
  FUZZ_CHECK(app.text(24, 5, 17) == "J= jump to record", app.snapshot());
}

void checkServicesDue(const std::string& records, const std::string& mileage) {
  AppRun app;
  app.terminal.type(test::passNotice).type("M1\rU1\r" + mileage + "\r");
  app.run();
  FUZZ_CHECK(app.scriptEnded, app.snapshot());
  const std::array<test::LastMatch, 10> last = test::lastMatches(records, presets);
  for (const test::LastMatch& m : last) {
    if (plainNumber(m.mileage).size() > 12) return;  // the average goes to the next row
  }
  for (std::size_t p = 0; p < 10; ++p) {
    int row = 7 + static_cast<int>(p);
    FUZZ_CHECK(cellsOf(app, row, 1, 29) == padded(presets[p], 29), app.snapshot());
    FUZZ_CHECK(
        cellsOf(app, row, 30, 8) == (last[p].date.empty() ? std::string(8, ' ') : last[p].date),
        app.snapshot());
  }
}

void checkJourney(const std::string& records, int jump, int year, const std::string& mileage) {
  const int printed = test::printedRecords(records);
  AppRun app;
  app.terminal.type(test::passNotice)
      .type("M1\rNNPJ" + std::to_string(jump) + "\r")
      .type("U1\r" + mileage + "\rx2\rx")
      .type("3\r" + std::to_string(year) + "\rN4\r" + std::to_string(year) + "\rN5\rx");
  for (int i = 0; i <= printed; ++i) app.terminal.idle();
  app.terminal.type("0\rQ");
  FUZZ_CHECK(app.run() == exitQuit, app.snapshot());
  FUZZ_CHECK(app.printer.jobs.size() == 1, "one print job");
  const std::string& job = app.printer.jobs[0];
  std::string expected = test::printedHeadings(logName);
  FUZZ_CHECK(job.compare(0, expected.size(), expected) == 0, job);
  bool fits = true;
  for (int k = 1; k <= printed; ++k) {
    LogRecord record = recordOf(records, k);
    fits = fits && formatMask("######", record.mileage()).size() == 6 &&
           formatMask("#####.##", record.cost()).size() == 8;
    expected += test::printedLine(k, record);
  }
  FUZZ_CHECK(!fits || job == expected, job);
}

// The record as record entry and editing write it back: the four values put in place,
// bytes 67 to 127 as read.
LogRecord rebuilt(LogRecord record, std::string_view date, float mileage, std::string_view service,
                  float cost) {
  record.setMileage(mileage);
  record.setDate(date);
  record.setService(service);
  record.setCost(cost);
  return record;
}

std::string withRecord(const std::string& records, int k, const LogRecord& record) {
  return written(records, static_cast<std::size_t>(k - 1) * 128,
                 std::string_view(record.bytes.data(), 128));
}

const std::string stamped = withSlot(directory, 1, test::slotBytes(1, logName, "03-07-1985"));

void checkAddition(const std::string& records) {
  int k = 1;
  while (recordOf(records, k).date()[0] != '\0') ++k;
  AppRun app;
  app.terminal.type(test::passNotice).type("M1\rAOil\r1000\r01-02-85\r5\rQ");
  FUZZ_CHECK(app.run() == exitQuit, app.snapshot());
  LogRecord record = rebuilt(recordOf(records, k), "01-02-85", 1000, "Oil", 5);
  FUZZ_CHECK(folder().read("TNVL1.DAT") == withRecord(records, k, record),
             "record " + std::to_string(k));
  FUZZ_CHECK(folder().read("TANLIST.DAT") == stamped, "the stamp");
}

void checkEdit(const std::string& records, int k) {
  AppRun app;
  app.terminal.type(test::passNotice).type("M1\rE" + std::to_string(k) + "\rS9\rNQ");
  FUZZ_CHECK(app.run() == exitQuit, app.snapshot());
  LogRecord old = recordOf(records, k);
  LogRecord record = rebuilt(old, old.date(), old.mileage(), old.service(), 9);
  FUZZ_CHECK(folder().read("TNVL1.DAT") == withRecord(records, k, record),
             "record " + std::to_string(k));
  FUZZ_CHECK(folder().read("TANLIST.DAT") == stamped, "the stamp");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > longestInput) return 0;
  const std::string records(reinterpret_cast<const char*>(data), size);
  const int jump = size > 0 ? data[0] % 60 + 1 : 1;
  const int year = size > 1 ? 80 + data[1] % 12 : 85;
  const std::string mileage = std::to_string(size > 2 ? data[2] * 1000 : 0);
  auto reset = [&] {
    emptyFolder();
    folder().write("tanstrg.dat", test::presetsFile(presets));
    folder().write("TANLIST.DAT", directory);
    folder().write("TNVL1.DAT", records);
  };
  reset();
  const Files before = filesOf();
  checkFirstPage(records);
  checkServicesDue(records, mileage);
  checkJourney(records, jump, year, mileage);
  FUZZ_CHECK(filesOf() == before, "reading the log wrote a file");
  checkAddition(records);
  reset();
  checkEdit(records, jump);
  return 0;
}
