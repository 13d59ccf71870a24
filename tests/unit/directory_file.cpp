// The log directory's slots, blocks and stamp.
#include "data/DirectoryFile.h"

#include <gtest/gtest.h>

#include "support/DataFiles.h"
#include "support/Expect.h"

namespace tanvel {
namespace {

using test::directoryFile;
using test::slotBytes;
using test::stamped;
using test::TempFolder;

std::string bytesOf(const DirectoryEntry& entry) { return std::string(entry.bytes.data(), entry.size); }

TEST(DirectoryFileTest, SlotsAreWrittenInWholeBlocksAndReadZeroPastTheEnd) {
  TempFolder folder;
  DirectoryFile directory;
  directory.open();
  EXPECT_TRUE(folder.exists("TANLIST.DAT"));
  DirectoryEntry entry = directory.readSlot(3);
  EXPECT_EQ(bytesOf(entry), std::string(68, '\0'));
  entry.setNumber(2);
  entry.setName("Two");
  entry.setLastEntry("new log  ");
  directory.writeSlot(2, entry);  // bytes 68..135: two blocks
  std::string slot2 = slotBytes(2, "Two", "new log");
  EXPECT_EQ(folder.read("TANLIST.DAT"), std::string(68, '\0') + slot2 + std::string(256 - 136, '\0'));
  directory.writeSlot(20, entry);  // skips slots: they read as never written
  std::string bytes = folder.read("TANLIST.DAT");
  EXPECT_EQ(bytes.size(), 1408u);  // 20 * 68 = 1360, rounded up to 11 blocks
  EXPECT_EQ(bytes.substr(19 * 68, 68), slot2);
  EXPECT_EQ(bytesOf(directory.readSlot(2)), slot2);
  EXPECT_FAILURE(63, directory.readSlot(0));
  EXPECT_FAILURE(5, directory.readSlot(-1));
  EXPECT_FAILURE(63, directory.writeSlot(0, entry));
}

TEST(DirectoryFileTest, StampWritesOnlyTheLastEntryField) {
  TempFolder folder;
  std::string slot = slotBytes(2, "Keep me", "new log");
  slot[1] = '\x01';  // odd bytes in the other fields travel unchanged
  slot[40] = '\0';
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "One", "new log"), slot}));
  DirectoryFile directory;
  directory.open();
  directory.stampLastEntry(2, "12-22-2026");
  std::string expected = directoryFile({slotBytes(1, "One", "new log"), stamped(slot, "12-22-2026")});
  EXPECT_EQ(folder.read("TANLIST.DAT"), expected);
  EXPECT_EQ(directory.readSlot(2).lastEntry(), "12-22-2026");
}

TEST(DirectoryFileTest, NumberFieldForms) {
  DirectoryEntry entry;
  struct Case {
    int n;
    const char* field;
  } cases[] = {{7, " 7 "}, {12, " 12"}, {99, " 99"}, {100, "100"}, {999, "999"}};
  for (const Case& c : cases) {
    entry.setNumber(c.n);
    EXPECT_EQ(entry.number(), c.field);
  }
  entry.setName(std::string(60, 'n'));
  EXPECT_EQ(entry.name(), std::string(55, 'n'));
  EXPECT_EQ(entry.lastEntry(), std::string(10, '\0'));
}

}  // namespace
}  // namespace tanvel
