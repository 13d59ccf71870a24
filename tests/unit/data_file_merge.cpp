// Data files merged unit by unit, and conflict copies merged into a folder.
#include "data/DataFileMerge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DataFiles.h"

namespace tanvel {
namespace {

using test::directoryFile;
using test::recordBytes;
using test::slotBytes;
using test::slotOf;

// Joins the records with no header or padding, so record n starts at byte (n - 1) * 128, and an
// empty list gives an empty file.
std::string records(const std::vector<std::string>& rs) {
  std::string file;
  for (const std::string& r : rs) file += r;
  return file;
}

// These four differ from each other in both day and mileage, so a merge cannot take one for a
// changed form of another. A case that needs such a clash builds its own record.
const std::string oil = recordBytes(1000, "01-02-26", "Oil change", 25);
const std::string tires = recordBytes(1500, "02-03-26", "Tires", 300);
const std::string wipers = recordBytes(1800, "03-04-26", "Wipers", 12.5f);
const std::string brakes = recordBytes(2000, "04-05-26", "Brakes", 180);

TEST(DataFileMerge, ConflictCopyOfARecordFile) {
  // Both carry the day, mileage and cost of the other and stand second in their files. Only the
  // service differs, which makes them two versions of one record instead of two additions.
  const std::string fixedHere = recordBytes(1500, "02-03-26", "Fixed here", 12.5f);
  const std::string fixedThere = recordBytes(1500, "02-03-26", "Fixed there", 12.5f);
  // Same day and mileage at another place: two services done together, not a conflict.
  const std::string rotation = recordBytes(1000, "01-02-26", "Rotation", 20);
  // The rows are brace-initialized by position, so a new or moved member has to be matched in
  // every row. The conflicts member holds the full message texts, not a count.
  struct Case {
    const char* what;
    std::string here, copy, merged;
    std::vector<std::string> conflicts;
  } cases[] = {
      {"the copy's additions after the file's own, in its order", records({oil, tires}),
       records({oil, wipers, brakes}), records({oil, tires, wipers, brakes}), {}},
      {"nothing new", records({oil, tires}), records({oil}), records({oil, tires}), {}},
      {"each once", records({oil}), records({oil, wipers, wipers}), records({oil, wipers}), {}},
      {"the copy ends at its first free record", records({oil}),
       records({oil, std::string(128, '\0'), brakes}), records({oil}), {}},
      {"a free record of the file taken first", records({oil, std::string(128, '\0'), tires}),
       records({oil, tires, wipers}), records({oil, wipers, tires}), {}},
      {"both changed record 2", records({oil, fixedHere}), records({oil, fixedThere, wipers}),
       records({oil, fixedHere, wipers}),
       {"TNVL1.DAT record 2: here \"Fixed here\" 12.50, in the copy \"Fixed there\" 12.50; kept here"}},
      {"two services of one day", records({oil}), records({oil, rotation}), records({oil, rotation}), {}},
      {"an empty file takes the copy", "", records({oil, tires}), records({oil, tires}), {}},
  };
  // The trace names the row in a failure message, and the EXPECT checks let the remaining rows run
  // after one fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No choice is passed here, so a clash keeps the file's own record and is reported, while
    // later additions still go in: wipers is appended although record 2 is in conflict.
    const MergeOutcome outcome = mergeConflictCopy(DataFileKind::records, "TNVL1.DAT", c.here, c.copy);
    EXPECT_EQ(outcome.bytes, c.merged);
    EXPECT_EQ(outcome.conflicts, c.conflicts);
    // The flag tells whether the bytes differ from the file's own, not whether the copy differs.
    // With brakes behind a free record the copy is longer, yet nothing is merged and the flag
    // stays false.
    EXPECT_EQ(outcome.changed, c.merged != c.here);
  }
}

TEST(DataFileMerge, AChoiceDecidesARecordBothChanged) {
  // Only record 2 differs between the two, so taking the copy's version must give exactly the
  // copy's bytes, and keeping the file's version exactly the file's.
  const std::string here = records({oil, recordBytes(1500, "02-03-26", "Fixed here", 12.5f)});
  const std::string copy = records({oil, recordBytes(1500, "02-03-26", "Fixed there", 13)});
  const MergeOutcome theirs = mergeConflictCopy(DataFileKind::records, "TNVL1.DAT", here, copy, MergeChoice::theirs);
  EXPECT_EQ(theirs.bytes, copy);
  // Taking the copy's record overwrites one of the file's, so it is still reported. ASSERT stops
  // the test here if the list is empty, before the index below reads past its end.
  ASSERT_EQ(theirs.conflicts.size(), 1u);
  EXPECT_NE(theirs.conflicts[0].find("kept the copy's"), std::string::npos);
  const MergeOutcome ours = mergeConflictCopy(DataFileKind::records, "TNVL1.DAT", here, copy, MergeChoice::ours);
  EXPECT_EQ(ours.bytes, here);
  // An explicit choice of ours settles the clash without a message, unlike a merge given no
  // choice, which keeps the same bytes but lists the conflict.
  EXPECT_TRUE(ours.conflicts.empty());
}

// A choice for one line leaves the others waiting, each with the number that names it.
TEST(DataFileMerge, AChoiceForOneUnitLeavesTheOthersOpen) {
  MergeChoices second;
  second.at[2] = MergeChoice::theirs;
  const MergeOutcome text = mergeConflictCopy(DataFileKind::intervals, "intervals.txt",
                                              "Oil: 5000 miles\nTires: 10000 miles\n",
                                              "Oil: 6000 miles\nTires: 12000 miles\n", second);
  EXPECT_EQ(text.bytes, "Oil: 5000 miles\nTires: 12000 miles\n");
  // This list runs parallel to the conflicts: the unit's number where a decision is still open, 0
  // where a choice has settled it. Oil gives 1 and Tires gives 0.
  EXPECT_EQ(text.openAt, (std::vector<std::size_t>{1, 0}));
  ASSERT_EQ(text.conflicts.size(), 2u);
  EXPECT_EQ(text.conflicts[0], "intervals.txt line 1: here \"Oil: 5000 miles\", in the copy \"Oil: 6000 miles\"; kept here");
}

TEST(DataFileMerge, ConflictCopyOfTheDirectory) {
  // The car and the bike both claim slot 2 under different names, which is a conflict. The van
  // appears below with two last entries under one name, which is not.
  const std::string van = slotBytes(1, "Blue van", "03-07-2026");
  const std::string car = slotBytes(2, "Red car", "new log");
  const std::string bike = slotBytes(2, "Old bike", "01-01-2026");
  const MergeOutcome added = mergeConflictCopy(DataFileKind::directory, "TANLIST.DAT", directoryFile({van}),
                                               directoryFile({slotBytes(1, "Blue van", "12-24-2026"), car}));
  EXPECT_EQ(slotOf(added.bytes, 1), slotBytes(1, "Blue van", "12-24-2026")) << "the later last entry";
  EXPECT_EQ(slotOf(added.bytes, 2), car);
  // Two slots take 136 bytes, so the merged directory has to be filled out to 256, a whole number
  // of 128-byte blocks.
  EXPECT_EQ(added.bytes.size() % 128, 0u);
  EXPECT_TRUE(added.conflicts.empty());

  // The sides are swapped for the van: now the file has the later entry and the copy the earlier
  // one, so the result must not depend on which side is merged into which.
  const MergeOutcome kept = mergeConflictCopy(DataFileKind::directory, "TANLIST.DAT",
                                              directoryFile({slotBytes(1, "Blue van", "12-24-2026"), car}),
                                              directoryFile({van, bike}));
  EXPECT_EQ(slotOf(kept.bytes, 1), slotBytes(1, "Blue van", "12-24-2026")) << "an earlier entry changes nothing";
  EXPECT_EQ(slotOf(kept.bytes, 2), car);
  EXPECT_EQ(kept.conflicts,
            std::vector<std::string>{"TANLIST.DAT slot 2: here \"Red car\", in the copy \"Old bike\"; kept here"});
}

TEST(DataFileMerge, ConflictCopyOfTheTextFiles) {
  // Here conflicts is a count. The message wording is checked in the tests that compare whole
  // texts.
  struct Case {
    const char* what;
    DataFileKind kind;
    // The rows also fix finer rules: service names match in any case, a last line without a
    // newline gets one before more is appended, and a line from the copy goes to the end of its
    // own section, not of the file.
    std::string here, copy, merged;
    std::size_t conflicts;
  } cases[] = {
      {"an added service", DataFileKind::intervals, "Oil change: 5000 miles\n",
       "Oil change: 5000 miles\nTires: 2 years\n", "Oil change: 5000 miles\nTires: 2 years\n", 0},
      {"a service both changed", DataFileKind::intervals, "Oil change: 5000 miles\n", "oil change: 7500 miles\n",
       "Oil change: 5000 miles\n", 1},
      {"a line under its own section", DataFileKind::intervals,
       "Oil change: 5000 miles\n[log 2]\nTires: 1 year\n", "Wipers: 1 year\n[log 2]\nBrakes: 2 years\n",
       "Oil change: 5000 miles\nWipers: 1 year\n[log 2]\nTires: 1 year\nBrakes: 2 years\n", 0},
      {"a section the file lacks", DataFileKind::intervals, "Oil change: 5000 miles", "[log 3]\nTires: 1 year\n",
       "Oil change: 5000 miles\n[log 3]\nTires: 1 year\n", 0},
      {"units of another log", DataFileKind::units, "log 1: distance km\n", "log 2: distance hours\n",
       "log 1: distance km\nlog 2: distance hours\n", 0},
      {"a fill both wrote", DataFileKind::fuel, "1 12 2026-03-04 45210 11.2 gal full\n",
       "1 12 2026-03-04 45210 12 gal full\n1 13 2026-03-20 45400 4 gal partial\n",
       "1 12 2026-03-04 45210 11.2 gal full\n1 13 2026-03-20 45400 4 gal partial\n", 1},
      {"a preset the file left empty", DataFileKind::presets, test::presetsFile({"Oil", "", "", "", "", "", "", "", "", ""}),
       test::presetsFile({"Oil", "Tires", "", "", "", "", "", "", "", ""}),
       test::presetsFile({"Oil", "Tires", "", "", "", "", "", "", "", ""}), 0},
      {"a preset both changed", DataFileKind::presets, test::presetsFile({"Oil", "", "", "", "", "", "", "", "", ""}),
       test::presetsFile({"Filter", "", "", "", "", "", "", "", "", ""}),
       test::presetsFile({"Oil", "", "", "", "", "", "", "", "", ""}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row passes the same file name, even for fuel and presets, so the expected bytes must
    // follow from the kind argument alone.
    const MergeOutcome outcome = mergeConflictCopy(c.kind, "intervals.txt", c.here, c.copy);
    EXPECT_EQ(outcome.bytes, c.merged);
    EXPECT_EQ(outcome.conflicts.size(), c.conflicts);
  }
}

TEST(DataFileMerge, ThreeWayRecordFiles) {
  // Both keep the day and mileage of tires and stand in its place, so they count as changes to
  // record 2 of the base, not as new services.
  const std::string changed = recordBytes(1500, "02-03-26", "Tires and balance", 320);
  const std::string otherChange = recordBytes(1500, "02-03-26", "Tires, four", 310);
  struct Case {
    const char* what;
    // The base decides what a difference means. Where ours still equals the base, theirs is a
    // change to take; where theirs equals it, ours stays. Only a record that both sides altered
    // differently is a conflict.
    std::string base, ours, theirs, merged;
    std::size_t conflicts;
  } cases[] = {
      {"both added: ours first", records({oil}), records({oil, tires}), records({oil, wipers, brakes}),
       records({oil, tires, wipers, brakes}), 0},
      {"the same added on both", records({oil}), records({oil, tires}), records({oil, tires}), records({oil, tires}), 0},
      {"only theirs changed", records({oil, tires}), records({oil, tires, brakes}), records({oil, changed}),
       records({oil, changed, brakes}), 0},
      {"only ours changed", records({oil, tires}), records({oil, changed}), records({oil, tires, wipers}),
       records({oil, changed, wipers}), 0},
      {"both changed differently", records({oil, tires}), records({oil, changed}), records({oil, otherChange}),
       records({oil, changed}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The order is base, ours, theirs. Swapping the last two would change which additions come
    // first and which side a conflict keeps.
    const MergeOutcome outcome = mergeThreeWay(DataFileKind::records, "TNVL1.DAT", c.base, c.ours, c.theirs);
    EXPECT_EQ(outcome.bytes, c.merged);
    // ASSERT guards the index below. The message says ours and theirs, where a conflict copy's
    // says here and in the copy.
    ASSERT_EQ(outcome.conflicts.size(), c.conflicts);
    if (c.conflicts) {
      EXPECT_EQ(outcome.conflicts[0],
                "TNVL1.DAT record 2: ours \"Tires and balance\" 320.00, theirs \"Tires, four\" 310.00; kept ours");
    }
  }
}

TEST(DataFileMerge, ThreeWayDirectoryAndText) {
  // The base has slot 1 only. Both sides then stamp it with different days and fill slot 2 with
  // different logs, and theirs alone adds slot 3.
  const std::string base = directoryFile({slotBytes(1, "Blue van", "03-07-2026")});
  const std::string ours = directoryFile({slotBytes(1, "Blue van", "05-01-2026"), slotBytes(2, "Red car", "new log")});
  const std::string theirs = directoryFile({slotBytes(1, "Blue van", "04-01-2026"), slotBytes(2, "Old bike", "new log"),
                                            slotBytes(3, "Trailer", "new log")});
  const MergeOutcome dir = mergeThreeWay(DataFileKind::directory, "TANLIST.DAT", base, ours, theirs);
  // Both sides changed the last entry, but the later day wins without a conflict: 05-01-2026 over
  // 04-01-2026.
  EXPECT_EQ(slotOf(dir.bytes, 1), slotBytes(1, "Blue van", "05-01-2026"));
  EXPECT_EQ(slotOf(dir.bytes, 2), slotBytes(2, "Red car", "new log"));
  EXPECT_EQ(slotOf(dir.bytes, 3), slotBytes(3, "Trailer", "new log"));
  EXPECT_EQ(dir.conflicts, std::vector<std::string>{"TANLIST.DAT slot 2: ours \"Red car\", theirs \"Old bike\"; kept ours"});

  // Tires stands unchanged in ours and is gone from theirs, so the base shows it as a removal.
  // Without a base it would look like a line the file has and the copy lacks, and would stay.
  const MergeOutcome text = mergeThreeWay(DataFileKind::intervals, "intervals.txt", "Oil change: 5000 miles\nTires: 1 year\n",
                                          "Oil change: 6000 miles\nTires: 1 year\n", "Oil change: 5000 miles\nWipers: 1 year\n");
  EXPECT_EQ(text.bytes, "Oil change: 6000 miles\nWipers: 1 year\n") << "theirs removed Tires and added Wipers";
  EXPECT_TRUE(text.conflicts.empty());
}

}  // namespace
}  // namespace tanvel
