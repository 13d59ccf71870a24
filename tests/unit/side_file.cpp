// The side files' shared way in and out: what a missing, a found and an oversized file
// read as, the one-step write, and how their text is cut into lines.
#include "data/SideFile.h"

#include <gtest/gtest.h>

#include "data/FuelFile.h"
#include "data/IntervalsFile.h"
#include "data/UnitsFile.h"
#include "support/Folders.h"

namespace tanvel {
namespace {

TEST(SideFile, EachFileIsReadUpToItsBoundAndWrittenUnderItsOwnName) {
  const struct {
    const char* stored;  // the name in the folder, in a case of its own
    std::size_t longest;
    SideFileText (*read)();
    void (*write)(std::string_view);
    const char* refusal;
  } files[] = {
      {"Units.TXT", longestUnitsFile, readUnitsText, writeUnits,
       "units.txt: larger than 1 MiB, which no file of units is"},
      {"FUEL.txt", longestFuelFile, readFuelText, writeFuel,
       "fuel.txt: larger than 8 MiB, which no file of fill-ups is"},
      {"Intervals.Txt", longestIntervalsFile, readIntervalsText, writeIntervals,
       "intervals.txt: larger than 1 MiB, which no file of intervals is"},
  };
  for (const auto& file : files) {
    test::TempFolder folder;
    const SideFileText none = file.read();
    EXPECT_EQ(none.text, "") << file.stored;
    EXPECT_EQ(none.error, "") << file.stored << ": no file is nothing in it";
    EXPECT_TRUE(folder.names().empty()) << file.stored << ": reading creates nothing";

    const std::string full(file.longest, '#');
    folder.write(file.stored, full);
    const SideFileText whole = file.read();
    EXPECT_EQ(whole.error, "") << file.stored;
    EXPECT_EQ(whole.text.size(), full.size()) << file.stored << ": the bound itself reads";

    folder.write(file.stored, full + "#");
    const SideFileText past = file.read();
    EXPECT_EQ(past.error, file.refusal);
    EXPECT_EQ(past.text, "") << file.stored;

    file.write("# new\r\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{file.stored}) << "replaced under the name found";
    EXPECT_EQ(folder.read(file.stored), "# new\r\n");
  }
}

TEST(SideFile, LinesWithoutTheirEndsAndTheEndAddedLinesTake) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
    std::string_view added;
  } cases[] = {
      {"", {}, "\n"},
      {"\xEF\xBB\xBF", {}, "\n"},  // a byte order mark alone is no line
      {"\xEF\xBB\xBF" "a\r\nb\n", {"a", "b"}, "\r\n"},
      {"a\nb\r\n", {"a", "b"}, "\n"},  // the first line decides
      {"a\r\n\r\nb", {"a", "", "b"}, "\r\n"},
      {"a", {"a"}, "\n"},
      {"a\r", {"a"}, "\n"},
      {"a\r\r\n", {"a\r"}, "\r\n"},  // only the CR before the LF is the line end's
      {"\n\n", {"", ""}, "\n"},
  };
  for (const auto& c : cases) {
    const std::vector<SideFileLine> lines = sideFileLines(c.text);
    std::vector<std::string> texts;
    for (const SideFileLine& line : lines) texts.emplace_back(line.in(c.text));
    EXPECT_EQ(texts, c.lines) << testing::PrintToString(c.text);
    EXPECT_EQ(addedLineEnd(lines), c.added) << testing::PrintToString(c.text);
  }
  const std::string text = "one\r\ntwo\r\nthree";
  EXPECT_EQ(withLineReplaced(text, sideFileLines(text)[1], "2"), "one\r\n2\r\nthree");
  EXPECT_EQ(withLineReplaced(text, sideFileLines(text)[2], "3"), "one\r\ntwo\r\n3");
}

}  // namespace
}  // namespace tanvel
