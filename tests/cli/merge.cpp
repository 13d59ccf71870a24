// tanvel merge over the sync tools' conflict copies, and merge-file as git runs it.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CliRun.h"
#include "support/DataFiles.h"
#include "support/LockHolder.h"

namespace tanvel::test {
namespace {

const std::string oil = recordBytes(1000, "01-02-26", "Oil change", 25);
const std::string tires = recordBytes(1500, "02-03-26", "Tires", 300);
const std::string wipers = recordBytes(1600, "02-05-26", "Wipers", 12.5f);
const std::string fixedHere = recordBytes(1500, "02-03-26", "Fixed here", 12.5f);
const std::string fixedThere = recordBytes(1500, "02-03-26", "Fixed there", 12.5f);

// The names each tool gives its copies of one file.
const std::string syncthing = "TNVL1.sync-conflict-20261223-101500-ABCDEF7.DAT";
const std::string dropbox = "TNVL1 (Ann's conflicted copy 2026-12-23).DAT";
const std::string nextcloud = "TANLIST (conflicted copy 2026-12-23 101500).DAT";

struct TwoMachines : ::testing::Test {
  TempFolder folder;
  TwoMachines() {
    writeLog(folder, {oil, wipers});
    folder.write("tanstrg.dat", emptyPresetsFile());
  }
  bool merged(const std::string& copy) const {
    return std::filesystem::exists("tanvel-merged-2026-12-23/" + copy) && !std::filesystem::exists(copy);
  }
};

TEST_F(TwoMachines, EachToolsCopyIsMergedAndMovedAsideSoCheckIsClean) {
  folder.write(syncthing, oil + tires);
  folder.write(dropbox, oil + recordBytes(2000, "03-01-26", "Brakes", 180));
  folder.write(nextcloud, directoryFile({slotBytes(1, "Blue van", "03-07-1985"), slotBytes(2, "Red car", "new log")}));
  const CliRun run = runCli({"merge"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.read("TNVL1.DAT"), oil + wipers + recordBytes(2000, "03-01-26", "Brakes", 180) + tires);
  EXPECT_EQ(slotOf(folder.read("TANLIST.DAT"), 2), slotBytes(2, "Red car", "new log"));
  EXPECT_NE(run.out.find("TNVL1.DAT record 4: added 02-03-26 1500 \"Tires\" 300.00"), std::string::npos) << run.out;
  EXPECT_TRUE(merged(syncthing) && merged(dropbox) && merged(nextcloud));
  EXPECT_EQ(runCli({"check"}).status, 0);
  EXPECT_EQ(runCli({"merge"}).out, "no conflict copies in " + folder.path() + "\n");
}

TEST_F(TwoMachines, ARecordBothChangedStaysUntilAChoiceDecides) {
  writeLog(folder, {oil, fixedHere});
  folder.write(syncthing, oil + fixedThere + tires);
  const Files before = filesIn(folder.path());
  const CliRun dry = runCli({"merge", "--dry-run"});
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(dry.out, syncthing + " into TNVL1.DAT:\n"
                     "  TNVL1.DAT record 3: added 02-03-26 1500 \"Tires\" 300.00\n"
                     "  TNVL1.DAT record 2: here \"Fixed here\" 12.50, in the copy \"Fixed there\" 12.50; kept here "
                     "(--theirs TNVL1.DAT:2 takes the copy's)\n"
                     "dry run: nothing written\n");
  EXPECT_EQ(filesIn(folder.path()), before);

  const CliRun run = runCli({"merge"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(folder.read("TNVL1.DAT"), oil + fixedHere + tires) << "what merges is merged";
  EXPECT_TRUE(std::filesystem::exists(syncthing)) << "the copy stays";

  const CliRun decided = runCli({"merge", "--theirs", syncthing});
  EXPECT_EQ(decided.status, 0) << decided.out;
  EXPECT_EQ(folder.read("TNVL1.DAT"), oil + fixedThere + tires);
  EXPECT_TRUE(merged(syncthing));
}

// Each conflict decided on its own: the copy stays, its other conflicts named, until the last.
TEST_F(TwoMachines, OneRecordIsDecidedAtATime) {
  const std::string brakesHere = recordBytes(2000, "03-01-26", "Brakes", 180);
  const std::string brakesThere = recordBytes(2000, "03-01-26", "Brakes, rear", 90);
  writeLog(folder, {oil, fixedHere, brakesHere});
  folder.write(syncthing, oil + fixedThere + brakesThere);
  EXPECT_EQ(runCli({"merge", syncthing + ":2"}).status, 1) << "a unit needs a choice";

  const CliRun first = runCli({"merge", "--theirs", "TNVL1.DAT:2"});
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(first.out, syncthing + " into TNVL1.DAT:\n"
                       "  TNVL1.DAT record 2: here \"Fixed here\" 12.50, in the copy \"Fixed there\" 12.50; kept the copy's\n"
                       "  TNVL1.DAT record 3: here \"Brakes\" 180.00, in the copy \"Brakes, rear\" 90.00; kept here "
                       "(--theirs TNVL1.DAT:3 takes the copy's)\n"
                       "1 copy stays: both sides changed what is named above; tanvel merge --theirs or --ours decides "
                       "all, FILE:N one\n");
  EXPECT_EQ(folder.read("TNVL1.DAT"), oil + fixedThere + brakesHere);
  EXPECT_TRUE(std::filesystem::exists(syncthing));

  const CliRun last = runCli({"merge", "--ours", syncthing + ":3"});
  EXPECT_EQ(last.status, 0) << last.out;
  EXPECT_EQ(folder.read("TNVL1.DAT"), oil + fixedThere + brakesHere);
  EXPECT_TRUE(merged(syncthing));
}

// A log the directory's copy adds brings its records from a copy of its record file;
// one whose records are nowhere here is named, not left as an empty log unsaid.
TEST_F(TwoMachines, ALogAddedFromTheDirectoryNeedsItsRecordFile) {
  folder.write(nextcloud, directoryFile({slotBytes(1, "Blue van", "03-07-1985"), slotBytes(2, "Red car", "02-03-2026"),
                                         slotBytes(3, "Old bike", "03-01-2026")}));
  const std::string redCarCopy = "TNVL2.sync-conflict-20261223-101500-ABCDEF7.DAT";
  folder.write(redCarCopy, tires);
  const CliRun run = runCli({"merge"});
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_EQ(folder.read("TNVL2.DAT"), tires);
  EXPECT_NE(run.out.find("  TANLIST.DAT slot 3 \"Old bike\": its records, TNVL3.DAT, are not here; bring TNVL3.DAT from "
                         "the other machine, or merge its conflict copy\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("TNVL2.DAT, are not here"), std::string::npos) << run.out;
  EXPECT_EQ(slotOf(folder.read("TANLIST.DAT"), 3), slotBytes(3, "Old bike", "03-01-2026"));
}

TEST_F(TwoMachines, Refusals) {
  folder.write(syncthing, oil + tires);
  EXPECT_EQ(runCli({"merge", "TNVL1.DAT"}).status, 1);
  EXPECT_EQ(runCli({"merge", "--ours", "--theirs"}).status, 2);
  {
    LockHolder screens(folder.path());
    const CliRun held = runCli({"merge"});
    EXPECT_EQ(held.status, 1);
    EXPECT_NE(held.err.find("merge again"), std::string::npos) << held.err;
  }
  EXPECT_EQ(folder.read("TNVL1.DAT"), oil + wipers);
}

TEST_F(TwoMachines, MergeFileIsGitsThreeWayMerge) {
  folder.write("base", oil);
  folder.write("ours", oil + wipers);
  folder.write("theirs", oil + tires);
  const CliRun run = runCli({"merge-file", "base", "ours", "theirs", "logs/TNVL1.DAT"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.read("ours"), oil + wipers + tires);

  folder.write("base", oil + tires);
  folder.write("ours", oil + fixedHere);
  folder.write("theirs", oil + fixedThere);
  const CliRun conflict = runCli({"merge-file", "base", "ours", "theirs", "TNVL1.DAT"});
  EXPECT_EQ(conflict.status, 1);
  EXPECT_EQ(conflict.err, "tanvel: TNVL1.DAT record 2: ours \"Fixed here\" 12.50, theirs \"Fixed there\" 12.50; kept ours\n");
  EXPECT_EQ(folder.read("ours"), oil + fixedHere);
  EXPECT_EQ(runCli({"merge-file", "base", "ours", "theirs", "notes.txt"}).status, 1);
}

}  // namespace
}  // namespace tanvel::test
