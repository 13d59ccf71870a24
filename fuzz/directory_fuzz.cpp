// Any bytes as TANLIST.DAT: the main screen lists slots 1 to 15 byte for byte as
// glyphs, a log number selects a log or gives the no-log message by the slot's
// last-entry field, and Add new log and Delete log write their one slot and nothing else.
// The first input byte picks the log number (1 to 20); the rest is the directory.

#include "FuzzSupport.h"

using namespace tanvel;
using namespace tanvel::fuzz;

namespace {

constexpr std::size_t longestInput = 8192;

void checkListing(const std::string& directory) {
  AppRun app;
  app.terminal.type(test::passNotice);
  app.run();
  FUZZ_CHECK(app.scriptEnded, app.snapshot());
  for (int n = 1; n <= 15; ++n) {
    std::string slot = slotOf(directory, n);
    FUZZ_CHECK(cellsOf(app, n + 5, 3, 3) == slot.substr(0, 3), app.snapshot());
    FUZZ_CHECK(cellsOf(app, n + 5, 12, 55) == slot.substr(3, 55), app.snapshot());
    FUZZ_CHECK(cellsOf(app, n + 5, 68, 10) == slot.substr(58, 10), app.snapshot());
  }
  FUZZ_CHECK(app.text(23, 7, 17) == "M = Main progrgam", app.snapshot());
  FUZZ_CHECK(app.text(24, 13, 34) == "Q= quit program     D = Delete log", app.snapshot());
  FUZZ_CHECK(app.screen().cursorRow() == 20 && app.screen().cursorColumn() == 78, app.snapshot());
  FUZZ_CHECK(app.terminal.sounds.empty(), "a stored byte sounded");
}

void checkSelection(const std::string& directory, int n, const Files& before) {
  std::string slot = slotOf(directory, n);
  AppRun app;
  app.terminal.type(test::passNotice).type("M" + std::to_string(n) + "\rQ");
  app.run();
  Files expected = before;
  if (!isBlankOrZero(slot[58])) {
    FUZZ_CHECK(app.status == exitQuit, app.snapshot());
    expected.emplace(recordFileFor(slot.substr(0, 3)), "");
  } else {
    FUZZ_CHECK(app.scriptEnded, app.snapshot());
    FUZZ_CHECK(noLogMessageShown(app), app.snapshot());
  }
  Files after = filesOf();
  FUZZ_CHECK(after == expected, describe(after));
}

void checkAddition(const std::string& directory) {
  int m = 1;
  for (;; ++m) {
    std::string slot = slotOf(directory, m);
    if (isBlankOrZero(slot[3]) && isBlankOrZero(slot[58])) break;
  }
  AppRun app;
  app.terminal.type(test::passNotice).type("ANew van\rN");
  app.run();
  FUZZ_CHECK(app.scriptEnded, app.snapshot());
  FUZZ_CHECK(folder().read("TANLIST.DAT") ==
                 withSlot(directory, m, test::slotBytes(m, "New van", "new log")),
             "slot " + std::to_string(m));
}

void checkDeletion(const std::string& directory, int n) {
  AppRun app;
  app.terminal.type(test::passNotice).type("D" + std::to_string(n) + "\rY");
  app.run();
  FUZZ_CHECK(app.scriptEnded, app.snapshot());
  std::string slot = slotOf(directory, n).substr(0, 3) + std::string(65, ' ');
  FUZZ_CHECK(folder().read("TANLIST.DAT") == withSlot(directory, n, slot),
             "slot " + std::to_string(n));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > longestInput) return 0;
  const int n = data[0] % 20 + 1;
  const std::string directory(reinterpret_cast<const char*>(data) + 1, size - 1);
  auto reset = [&] {
    emptyFolder();
    folder().write("tanstrg.dat", test::emptyPresetsFile());
    folder().write("TANLIST.DAT", directory);
  };
  reset();
  const Files before = filesOf();
  checkListing(directory);
  FUZZ_CHECK(filesOf() == before, "the listing wrote a file");
  checkSelection(directory, n, before);
  reset();
  checkAddition(directory);
  reset();
  checkDeletion(directory, n);
  return 0;
}
