// Data files as text for git diff.
#include "formats/DataFileText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "support/DataFiles.h"

namespace tanvel {
namespace {

using test::recordBytes;

std::string shortest(float value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

std::string text(std::string_view path, std::string_view bytes) { return dataFileText(path, bytes, shortest); }

const std::string recordHeading =
    "# record  date      mileage     service                                          cost\n";

TEST(DataFileText, ARecordFileIsOneRecordALine) {
  const std::string records = recordBytes(12000, "01-05-26", "Oil change", 35.5f) +
                              recordBytes(12500.5f, "2/7/26", "Pneu \x84t\x82", 0.1f) + std::string(128, '\0') +
                              recordBytes(-3, "", "", 0);
  EXPECT_EQ(text("TNVL1.DAT", records),
            recordHeading +
                "       1  01-05-26       12000  Oil change                                       35.5\n"
                "       2  2/7/26       12500.5  Pneu \u00e4t\u00e9                                         0.1\n"
                "       3  (empty)\n"
                "       4                    -3                                                   0\n");
  EXPECT_EQ(text("TNVL1.DAT", records.substr(0, 128 + 70)),
            recordHeading +
                "       1  01-05-26       12000  Oil change                                       35.5\n"
                "       2  2/7/26       12500.5  Pneu \u00e4t\u00e9                                         0.1  "
                "(the file ends 70 bytes in)\n");
  EXPECT_EQ(text("TNVL1.DAT", ""), recordHeading);
}

TEST(DataFileText, TheDirectoryIsOneSlotALine) {
  const std::string directory = test::directoryFile(
      {test::slotBytes(1, "Blue van", "03-07-2026"), std::string(68, '\0'), test::slotBytes(3, "Truck \x9b", "new log"),
       std::string(68, ' ')});
  EXPECT_EQ(text("data/TANLIST.DAT", directory),
            "# slot  number  name                                                     last entry\n"
            "     1   1      Blue van                                                 03-07-2026\n"
            "     2  (empty)\n"
            "     3   3      Truck \u00a2                                                  new log\n"
            "     4\n"
            "     5  (empty)\n");  // the zero bytes that fill out the last block hold a slot
}

TEST(DataFileText, ThePresetsAreKeyAndText) {
  EXPECT_EQ(text("tanstrg.dat", test::presetsFile({"Oil change", "Tyres \x81", "", "", "", "", "", "", "", "Wipers"})),
            "# key  text\n"
            "   F1  Oil change\n"
            "   F2  Tyres \u00fc\n"
            "   F3\n   F4\n   F5\n   F6\n   F7\n   F8\n   F9\n"
            "  F10  Wipers\n");
  EXPECT_EQ(text("tanstrg.dat", "\"Oil\"\r\n\"Tyres\"\r\n"),
            "# not ten presets; the file's lines as they are\n\"Oil\"\n\"Tyres\"\n");
}

TEST(DataFileText, TheIntervalsFileIsItsText) {
  EXPECT_EQ(text("intervals.txt", "Oil change: 5000 miles\n"), "Oil change: 5000 miles\n");
}

// git hands a textconv driver the file itself or a temporary copy (NAME in a folder of
// its own, XXXXXX_NAME in older versions); a name that says nothing leaves the kind to
// the bytes.
TEST(DataFileText, TheKindComesFromTheNameElseFromTheBytes) {
  const std::string records = recordBytes(12000, "01-05-26", "Oil change", 35.5f);
  const std::string directory = test::directoryFile({test::slotBytes(1, "Blue van", "new log")});
  const std::string presets = test::emptyPresetsFile();
  struct Case {
    const char* path;
    std::string bytes;
    std::optional<DataFileKind> kind;
  } cases[] = {
      {"/tmp/Ab3dEf_TNVL1.DAT", records, DataFileKind::records},
      {"log/tnvl7.dat", directory, DataFileKind::records},  // the name wins
      {"TanList.Dat", records, DataFileKind::directory},
      {"/tmp/x", records, DataFileKind::records},
      {"/tmp/x", directory, DataFileKind::directory},
      {"/tmp/x", presets, DataFileKind::presets},
      {"/tmp/x", "hello", std::nullopt},
      {"/tmp/x", std::string(128, 'a'), std::nullopt},
      {"/tmp/x", "", std::nullopt},
      {"/tmp/Ab3dEf_intervals.txt", "", DataFileKind::intervals},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(shownKind(c.path, c.bytes), c.kind);
  }
  EXPECT_EQ(text("/tmp/x", "hello, world\x01\xff"),
            "# not a data file of TANVEL; its bytes in hex\n"
            "00000000  68 65 6c 6c 6f 2c 20 77 6f 72 6c 64 01 ff\n");
  EXPECT_EQ(text("/tmp/x", ""), "");
}

}  // namespace
}  // namespace tanvel
