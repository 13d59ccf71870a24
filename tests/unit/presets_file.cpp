// The presets file read, bounded and saved.
#include "data/PresetsFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "support/DataFiles.h"
#include "support/Expect.h"
#include "support/SysOverride.h"

namespace tanvel {
namespace {

using Ten = std::array<std::string, 10>;
using test::presetsFile;

TEST(PresetsReader, ReadsTenItemsByTheItemRules) {
  struct Case {
    const char* name;
    std::string contents;
    Ten expected;
  } cases[] = {
      {"quoted lines as saved", presetsFile({"~Oil change", "", "Tires", "", "", "", "", "", "", "x"}),
       {"~Oil change", "", "Tires", "", "", "", "", "", "", "x"}},
      {"blanks inside quotes kept, outside skipped",
       "  \"  a  \"  \r\n\"b\"\r\n\"c\"\r\n\"d\"\r\n\"e\"\r\n\"f\"\r\n\"g\"\r\n\"h\"\r\n\"i\"\r\n\"j\"\r\n",
       {"  a  ", "b", "c", "d", "e", "f", "g", "h", "i", "j"}},
      {"unquoted lines: blanks around removed, a comma ends an item",
       "  Oil change  \r\nBrakes, pads\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n",
       {"Oil change", "Brakes", "pads", "3", "4", "5", "6", "7", "8", "9"}},
      {"empty lines are empty items", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nlast\r\n",
       {"", "", "", "", "", "", "", "", "", "last"}},
      {"a quote inside a text splits the line",
       presetsFile({"say \"hi\" now", "2", "3", "4", "5", "6", "7", "8", "9", "10"}),
       {"say ", "hi\" now\"", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"a quoted item runs over line ends and drops zero bytes",
       std::string("\"a\r\nb\0c\"\r\n", 10) + "2,3,4,5,6,7,8,9,10",
       {"a\r\nbc", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"commas after quotes, no line ends at all", "\"1\",\"2\" , \"3\",4,5,6,7,8,9,10",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"what follows the tenth item is not read", "1,2,3,4,5,6,7,8,9,10,11,\"unclosed",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"an item cut short by the end of the file", "1,2,3,4,5,6,7,8,9,\"ten",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}},
      {"a character after a closing quote begins the next item", "\"a\"b\r\n3,4,5,6,7,8,9,10,11",
       {"a", "b", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"a lone LF is part of an unquoted item", "a\nb\r\n2,3,4,5,6,7,8,9,10",
       {"a\nb", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parsePresets(c.contents).entries, c.expected);
    // The file is read in pieces; where a piece ends (inside CR LF, say) changes nothing.
    for (std::size_t size : {1, 2, 3}) {
      std::size_t at = 0;
      const std::string& all = c.contents;
      EXPECT_EQ(parsePresets([&]() -> std::string_view {
                  std::string_view piece = std::string_view(all).substr(std::min(at, all.size()), size);
                  at += size;
                  return piece;
                }).entries,
                c.expected)
          << "in pieces of " << size;
    }
  }
}

TEST(PresetsReader, CutsTextsAt255AndReadsTheRestAsTheNextItem) {
  std::string longText(300, 'q');
  Ten quoted = parsePresets("\"" + longText + "\"\r\n2,3,4,5,6,7,8,9,10").entries;
  EXPECT_EQ(quoted[0], std::string(255, 'q'));
  EXPECT_EQ(quoted[1], std::string(45, 'q') + "\"");  // the rest, read as an unquoted item
  EXPECT_EQ(quoted[2], "2");
  Ten unquoted = parsePresets(longText + "\r\n2,3,4,5,6,7,8,9,10").entries;
  EXPECT_EQ(unquoted[0], std::string(255, 'q'));
  EXPECT_EQ(unquoted[1], std::string(45, 'q'));
  EXPECT_EQ(unquoted[2], "2");
  // Exactly 255 characters is not cut: its comma still ends it.
  Ten exact = parsePresets(std::string(255, 'e') + ",2,3,4,5,6,7,8,9,10").entries;
  EXPECT_EQ(exact[0], std::string(255, 'e'));
  EXPECT_EQ(exact[1], "2");
}

TEST(PresetsReader, FailsWithInputPastEndWhenTheFileEndsBeforeTheTenthItem) {
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += "\"x\"\r\n";
  EXPECT_FAILURE(62, parsePresets(nine));
  EXPECT_FAILURE(62, parsePresets(""));
  EXPECT_FAILURE(62, parsePresets("1,2,3,4,5,6,7,8,9,   "));
  EXPECT_EQ(parsePresets(nine + "\"").entries[9], "");
}

TEST(PresetsReader, ArbitraryBytesNeverCrashIt) {
  std::string bytes;
  unsigned seed = 7;
  for (int round = 0; round < 200; ++round) {
    bytes.clear();
    for (int i = 0; i < 600; ++i) {
      seed = seed * 1103515245 + 12345;
      bytes += static_cast<char>((seed >> 16) & 0xFF);
    }
    try {
      PresetTable table = parsePresets(bytes);
      for (const std::string& e : table.entries) EXPECT_LE(e.size(), 255u);
    } catch (const Failure& f) {
      EXPECT_EQ(f.code, 62);
    }
  }
}

TEST(PresetsWriter, WritesEachEntryBetweenQuotesWithCrLf) {
  PresetTable table;
  table.entry(1) = "~Oil change";
  table.entry(10) = "a\"b";
  std::string expected = "\"~Oil change\"\r\n";
  for (int i = 0; i < 8; ++i) expected += "\"\"\r\n";
  expected += "\"a\"b\"\r\n";
  EXPECT_EQ(presetsFileContents(table), expected);
  EXPECT_EQ(parsePresets(presetsFileContents(PresetTable{})).entries, Ten{});
}

// The bytes read through pread from now on, while `sys` is in force.
const std::size_t& countBytesRead(test::SysOverride& sys) {
  static std::size_t bytesRead;
  bytesRead = 0;
  sys.next().pread = [](int fd, void* buf, size_t count, off_t offset) {
    const ssize_t n = sys::realCalls().pread(fd, buf, count, offset);
    if (n > 0) bytesRead += static_cast<std::size_t>(n);
    return n;
  };
  return bytesRead;
}

// A presets file of ten lines and then a gigabyte: the start-up reads the lines and
// stops, instead of taking the whole file into memory (or never ending, for /dev/zero).
TEST(PresetsLoading, ReadsOnlyAsFarAsTheTenItemsNeed) {
  test::TempFolder folder;
  const Ten presets = {"Oil", "Tires", "", "", "", "", "", "", "", "Brakes"};
  folder.write("tanstrg.dat", presetsFile(presets));
  ASSERT_EQ(::truncate("tanstrg.dat", off_t{1} << 30), 0);  // a hole of zero bytes
  test::SysOverride sys;
  const std::size_t& bytesRead = countBytesRead(sys);
  EXPECT_EQ(readPresets().entries, presets);
  EXPECT_LE(bytesRead, std::size_t{1} << 20);
}

// What no presets file of ten items needs is not read: blanks before an item and zero
// bytes inside quotes are skipped, and a file of gigabytes of them was read to its end.
TEST(PresetsLoading, StopsAtTheReadLimit) {
  struct Case {
    const char* name;
    std::string start;  // then zero bytes up to a gigabyte
    bool blanks;        // or, in place of the zero bytes, blanks up to twice the limit
  };
  const Case cases[] = {
      {"zero bytes inside quotes", "\"", false},
      {"blanks before the first item", "", true},
      {"blanks after a closing quote", "\"Oil\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    if (c.blanks) {
      folder.write("tanstrg.dat", c.start + std::string(2 * presetsReadLimit, ' ') + "\"late\"\r\n");
    } else {
      folder.write("tanstrg.dat", c.start);
      ASSERT_EQ(::truncate("tanstrg.dat", off_t{1} << 30), 0);
    }
    test::SysOverride sys;
    const std::size_t& bytesRead = countBytesRead(sys);
    EXPECT_FAILURE(62, readPresets());
    EXPECT_LE(bytesRead, presetsReadLimit);
  }
  // Ten items that end within the limit read as ever.
  const std::string tenAtTheEdge = std::string(presetsReadLimit - 30, ' ') + "1,2,3,4,5,6,7,8,9,10";
  EXPECT_EQ(parsePresets(tenAtTheEdge).entries[9], "10");
  EXPECT_FAILURE(62, parsePresets(std::string(presetsReadLimit, ' ') + "1,2,3,4,5,6,7,8,9,10"));
}

// What the report under the notice cannot say: where the file was looked for, and where
// the shipped copy is.
TEST(PresetsLoading, AMissingFileIsNamedWithItsFolderAndTheShippedCopy) {
  test::TempFolder folder;
  try {
    readPresets();
    ADD_FAILURE() << "loaded without a presets file";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, 53);
    EXPECT_EQ(failure.detail.find("the presets file tanstrg.dat is not in " + folder.path() +
                                  "; a copy of the shipped one is /"),
              0u)
        << failure.detail;
    EXPECT_NE(failure.detail.find("/share/tanvel/tanstrg.dat"), std::string::npos) << failure.detail;
  }
}

}  // namespace
}  // namespace tanvel
