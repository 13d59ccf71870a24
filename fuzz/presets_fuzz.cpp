// Any bytes as tanstrg.dat: start-up either loads ten texts and goes on, or ends with
// "Input past end" under the notice; the file is never written by reading it, the
// services-due list shows each text through its 29-column mask, the change utility
// lists them, and a change saves the ten texts with only the changed one new.

#include <array>

#include "FuzzSupport.h"
#include "data/PresetsFile.h"

using namespace tanvel;
using namespace tanvel::fuzz;

namespace {

constexpr std::size_t longestInput = 4096;

const std::string directory = test::directoryFile({test::slotBytes(1, "Van", "new log")});
const std::string records = test::recordBytes(10000, "01-15-85", "Oil change", 25) +
                            test::recordBytes(13000, "06-30-85", "Oil change", 27.5f);

std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > longestInput) return 0;
  const std::string presets(reinterpret_cast<const char*>(data), size);
  auto reset = [&] {
    emptyFolder();
    folder().write("tanstrg.dat", presets);
    folder().write("TANLIST.DAT", directory);
    folder().write("TNVL1.DAT", records);
  };
  reset();
  const Files before = filesOf();

  AppRun start;
  start.terminal.type(test::passNotice).type("Q");
  int status = start.run();
  FUZZ_CHECK(filesOf() == before, "start-up wrote a file");
  if (status == exitFatal) {
    FUZZ_CHECK(start.text(17, 1, 14) == "Input past end", start.snapshot());
    return 0;
  }
  FUZZ_CHECK(status == exitQuit, start.snapshot());
  const PresetTable& table = start.session.presets;
  for (int k = 1; k <= 10; ++k) {
    FUZZ_CHECK(start.console.keyText(k) == table.entry(k).substr(0, 15),
               "key " + std::to_string(k));
  }

  AppRun due;
  due.terminal.type(test::passNotice).type("M1\rU1\r20000\r");
  due.run();
  FUZZ_CHECK(due.scriptEnded, due.snapshot());
  for (int k = 1; k <= 10; ++k) {
    FUZZ_CHECK(cellsOf(due, 6 + k, 1, 29) == padded(table.entry(k), 29), due.snapshot());
  }

  AppRun list;
  list.terminal.type(test::passNotice).type("M1\rU6\r");
  list.run();
  FUZZ_CHECK(list.scriptEnded, list.snapshot());
  FUZZ_CHECK(list.text(10, 5, 53) == "Enter function key # to change (0 exits to menu) --> ",
             list.snapshot());
  FUZZ_CHECK(filesOf() == before, "showing the presets wrote a file");

  const int k = static_cast<int>(size % 10) + 1;
  AppRun change;
  change.terminal.type(test::passNotice).type("M1\rU6\r" + std::to_string(k) + "\rNew text\r");
  change.run();
  FUZZ_CHECK(change.scriptEnded, change.snapshot());
  std::array<std::string, 10> entries = table.entries;
  entries[static_cast<std::size_t>(k - 1)] = "~New text";
  FUZZ_CHECK(folder().read("tanstrg.dat") == test::presetsFile(entries),
             "key " + std::to_string(k));
  return 0;
}
