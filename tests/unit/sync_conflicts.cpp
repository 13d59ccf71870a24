// Sync tools' conflict copies and what differs in them.
#include "data/SyncConflicts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DataFiles.h"

namespace tanvel {
namespace {

using test::recordBytes;
using test::TempFolder;

TEST(SyncConflicts, NamesOfEachToolsCopies) {
  struct Case {
    const char* name;
    const char* original;  // "" when the name is no conflict copy of a data file
    ConflictKind by = ConflictKind::syncthing;
  } cases[] = {
      {"TNVL1.sync-conflict-20261225-143000-ABCDEF7.DAT", "TNVL1.DAT", ConflictKind::syncthing},
      {"tanlist.sync-conflict-20261225-143000-ABCDEF7.dat", "TANLIST.DAT", ConflictKind::syncthing},
      {"tanstrg.sync-conflict-20150101-000000.dat", "tanstrg.dat", ConflictKind::syncthing},  // before device IDs
      {"TNVL12.sync-conflict-20261225-143000-ABCDEF7.sync-conflict-20261226-090000-XYZ2345.DAT", "TNVL12.DAT",
       ConflictKind::syncthing},  // a copy of a copy
      {"intervals.sync-conflict-20261225-143000-ABCDEF7.txt", "intervals.txt", ConflictKind::syncthing},
      {"TNVL1 (Workshop PC's conflicted copy 2026-12-25).DAT", "TNVL1.DAT", ConflictKind::dropbox},
      {"TNVL1 (Ann Lee's conflicted copy 2026-12-25 (1)).DAT", "TNVL1.DAT", ConflictKind::dropbox},
      {"tanlist (laptop's Conflicted Copy 2026-12-25).dat", "TANLIST.DAT", ConflictKind::dropbox},
      {"TNVL2 (conflicted copy 2026-12-25 143000).DAT", "TNVL2.DAT", ConflictKind::nextcloud},
      {"TNVL2 (conflicted copy ann 2026-12-25 143000).DAT", "TNVL2.DAT", ConflictKind::nextcloud},
      {"tanstrg (conflicted copy 2026-12-25 143000).dat", "tanstrg.dat", ConflictKind::nextcloud},
      // Not conflict copies of data files.
      {"TNVL1.DAT", ""},
      {"notes.sync-conflict-20261225-143000-ABCDEF7.txt", ""},
      {"TNVL1.sync-conflict-2026125-143000-ABCDEF7.DAT", ""},  // a digit short
      {"TNVL1.sync-conflict-20261225-143000-ABCDEF7.DAT.tmp", ""},
      {".syncthing.TNVL1.DAT.tmp", ""},
      {"TNVL1 (copy).DAT", ""},
      {"TNVL1 (conflicted copy).DAT", ""},  // no date: not Nextcloud's, no one's: not Dropbox's
      {"TNVL1000 (conflicted copy 2026-12-25 143000).DAT", ""},
      {"tanvel-backup-2026-12-25.tar.gz", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ConflictCopy> copy = conflictCopyName(c.name);
    if (*c.original == '\0') {
      EXPECT_FALSE(copy.has_value());
      continue;
    }
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->name, c.name);
    EXPECT_EQ(copy->original, c.original);
    EXPECT_EQ(copy->by, c.by);
  }
}

TEST(SyncConflicts, CaseVariantsBesideTheFileInUseAreCopiesToo) {
  const std::vector<ConflictCopy> copies = conflictCopiesAmong(
      {"tnvl1.dat", "TNVL1.DAT", "tnvl2.dat", "Tnvl2.Dat", "tanstrg.dat",
       "TNVL1 (conflicted copy 2026-12-25 143000).DAT",
       "tnvl2.sync-conflict-20261225-143000-ABCDEF7.dat", "notes.txt"});
  struct Expected {
    const char* name;
    const char* original;
    ConflictKind by;
  } expected[] = {
      {"TNVL1 (conflicted copy 2026-12-25 143000).DAT", "TNVL1.DAT", ConflictKind::nextcloud},
      {"tnvl1.dat", "TNVL1.DAT", ConflictKind::caseVariant},
      // Neither is TNVL2.DAT: the first in byte order is the one in use.
      {"tnvl2.dat", "Tnvl2.Dat", ConflictKind::caseVariant},
      {"tnvl2.sync-conflict-20261225-143000-ABCDEF7.dat", "Tnvl2.Dat", ConflictKind::syncthing},
  };
  ASSERT_EQ(copies.size(), std::size(expected));
  for (std::size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(copies[i].name, expected[i].name);
    EXPECT_EQ(copies[i].original, expected[i].original);
    EXPECT_EQ(copies[i].by, expected[i].by);
    EXPECT_EQ(copies[i].kind, DataFileKind::records);
  }
  EXPECT_EQ(conflictCopiesLine({}), "");
  EXPECT_EQ(conflictCopiesLine({copies[1]}),
            "sync conflict copies beside the data files: tnvl1.dat (of TNVL1.DAT); tanvel check compares them");
}

TEST(SyncConflicts, TheRecordsThatDifferFromTheFileInUse) {
  const std::string r1 = recordBytes(1000, "01-05-26", "Oil change", 35);
  const std::string r2 = recordBytes(2000, "02-05-26", "Tyres", 400);
  const std::string r3 = recordBytes(3000, "03-05-26", "Brakes", 120);
  std::string r2Tail = r2;
  r2Tail[100] = 'x';  // a byte the program never gives a value still tells the files apart
  struct Case {
    const char* what;
    std::string inUse, copy;
    std::vector<int> differing;
  } cases[] = {
      {"the same", r1 + r2, r1 + r2, {}},
      {"one record changed", r1 + r2 + r3, r1 + r3 + r3, {2}},
      {"records added in the copy", r1, r1 + r2 + r3, {2, 3}},
      {"a record of zero bytes past the end is no difference", r1, r1 + std::string(128, '\0'), {}},
      {"the copy cut short in a record", r1 + r2, r1 + r2.substr(0, 60), {2}},
      {"a byte past the fields", r1 + r2, r1 + r2Tail, {2}},
      {"the file in use is missing", "", r1, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(differingUnits(DataFileKind::records, c.inUse, c.copy), c.differing);
  }
  const std::string van = test::slotBytes(1, "Van", "new log");
  const std::string slots = test::directoryFile({van, test::slotBytes(2, "Car", "new log")});
  const std::string changed = test::directoryFile({van, test::slotBytes(2, "Bus", "new log")});
  EXPECT_EQ(differingUnits(DataFileKind::directory, slots, changed), std::vector<int>{2});
  EXPECT_EQ(differingUnits(DataFileKind::presets, "a", "b"), std::vector<int>{1});
  EXPECT_EQ(differingUnits(DataFileKind::presets, "a", "a"), std::vector<int>{});
}

TEST(SyncConflicts, TheFolderIsListedAndEachCopyReadBesideItsOriginal) {
  TempFolder folder;
  const std::string r1 = recordBytes(1000, "01-05-26", "Oil change", 35);
  const std::string r2 = recordBytes(2000, "02-05-26", "Tyres", 400);
  folder.write("TNVL1.DAT", r1 + r2);
  folder.write("TNVL1.sync-conflict-20261225-143000-ABCDEF7.DAT", r1 + r1);
  folder.write("tnvl2 (conflicted copy 2026-12-25 143000).dat", r2);
  folder.write("notes.txt", "");
  const std::vector<ConflictCopy> copies = conflictCopiesInFolder();
  ASSERT_EQ(copies.size(), 2u);
  const ConflictComparison first = compareWithInUse(copies[0], folder.names());
  EXPECT_EQ(first.copy.name, "TNVL1.sync-conflict-20261225-143000-ABCDEF7.DAT");
  EXPECT_FALSE(first.originalMissing);
  EXPECT_EQ(first.differing, std::vector<int>{2});
  const ConflictComparison second = compareWithInUse(copies[1], folder.names());
  EXPECT_EQ(second.copy.original, "TNVL2.DAT");
  EXPECT_TRUE(second.originalMissing);
  EXPECT_EQ(second.differing, std::vector<int>{1});
}

}  // namespace
}  // namespace tanvel
