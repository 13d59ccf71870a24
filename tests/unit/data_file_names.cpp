// Data-file names in any case, and the one in use.
#include "data/DataFileNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "support/DataFiles.h"

namespace tanvel {
namespace {

TEST(DataFileNames, TheNamesTanvelKeepsInAnyCase) {
  struct Case {
    const char* name;
    std::optional<DataFileKind> kind;
    const char* canonical = "";
  } cases[] = {
      {"TANLIST.DAT", DataFileKind::directory, "TANLIST.DAT"},
      {"tanlist.dat", DataFileKind::directory, "TANLIST.DAT"},
      {"TNVL1.DAT", DataFileKind::records, "TNVL1.DAT"},
      {"tnvl15.dat", DataFileKind::records, "TNVL15.DAT"},
      {"TNVL999.DAT", DataFileKind::records, "TNVL999.DAT"},
      {"TNVL007.DAT", DataFileKind::records, "TNVL007.DAT"},  // a number field "007"
      {"TNVL.DAT", DataFileKind::records, "TNVL.DAT"},        // a blank number field
      {"TANSTRG.DAT", DataFileKind::presets, "tanstrg.dat"},
      {"intervals.txt", DataFileKind::intervals, "intervals.txt"},
      {"Intervals.TXT", DataFileKind::intervals, "intervals.txt"},
      {"UNITS.txt", DataFileKind::units, "units.txt"},
      {"TNVL1000.DAT", std::nullopt},  // no three-character field names it
      {"TNVL1a.DAT", std::nullopt},
      {"TNVL1.DAT.bak", std::nullopt},
      {"xTNVL1.DAT", std::nullopt},
      {"TANLIST.DA", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<DataFileName> file = dataFileName(c.name);
    ASSERT_EQ(file.has_value(), c.kind.has_value());
    if (!file) continue;
    EXPECT_EQ(file->kind, *c.kind);
    EXPECT_EQ(file->canonical, c.canonical);
  }
}

// The name in use is the one Files' resolveName finds: the exact name first, else the
// first of the case variants in byte order.
TEST(DataFileNames, EachFileOnceWithTheNameTheProgramUses) {
  const std::vector<std::string> names = {"tnvl1.dat", "notes.txt", "TNVL1.DAT", "Tnvl2.Dat",
                                          "tnvl2.dat", "TANSTRG.DAT", "tanlist.dat"};
  const std::vector<DataFileGroup> groups = dataFilesAmong(names);
  ASSERT_EQ(groups.size(), 4u);
  test::TempFolder folder;
  for (const std::string& name : names) folder.write(name, "");
  for (const DataFileGroup& group : groups) EXPECT_EQ(resolveName(group.file.canonical), group.inUse);
  EXPECT_EQ(groups[0].inUse, "TANSTRG.DAT");
  EXPECT_EQ(groups[1].inUse, "TNVL1.DAT");
  EXPECT_EQ(groups[1].caseVariants, std::vector<std::string>{"tnvl1.dat"});
  EXPECT_EQ(groups[2].inUse, "Tnvl2.Dat");
  EXPECT_EQ(groups[2].caseVariants, std::vector<std::string>{"tnvl2.dat"});
  EXPECT_EQ(groups[3].inUse, "tanlist.dat");
  EXPECT_TRUE(groups[3].caseVariants.empty());
}

}  // namespace
}  // namespace tanvel
