// Sync conflict copies as the commands meet them (one line on standard error before
// any output; tanvel check's list and status), and tanvel show, the text git's
// textconv driver diffs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "cli/CliRun.h"
#include "formats/Backup.h"
#include "support/DataFiles.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

const std::string syncthingCopy = "TNVL1.sync-conflict-20261223-101500-ABCDEF7.DAT";
const std::string dropboxCopy = "tanstrg (Ann's conflicted copy 2026-12-23).dat";
const std::string nextcloudCopy = "TANLIST (conflicted copy 2026-12-23 101500).DAT";

struct FolderWithCopies : ::testing::Test {
  TempFolder folder;
  std::vector<std::string> records = {recordBytes(9000, "12-01-84", "Tune-up", 50), recordBytes(9500, "01-02-85", "Oil", 20),
                                      recordBytes(9900, "02-02-85", "Wax", 8)};
  FolderWithCopies() {
    writeLog(folder, records);
    folder.write("tanstrg.dat", presetsFile({"Oil", "Tune-up"}));
    // Records 2 and 3 changed on the other machine, and record 5 added there.
    folder.write(syncthingCopy, records[0] + recordBytes(9600, "01-02-85", "Oil", 20) +
                                    recordBytes(9900, "02-02-85", "Wax", 9) + std::string(128, '\0') +
                                    recordBytes(1, "03-03-85", "Tyres", 1));
    folder.write(dropboxCopy, presetsFile({"Oil", "Tune-up"}));
    folder.write("tnvl1.dat", records[0]);
  }
};

TEST_F(FolderWithCopies, CheckSaysWhatEachCopyHoldsThatTheFileInUseDoesNot) {
  const Files before = filesIn(folder.path());
  const CliRun run = runCli({"check"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            syncthingCopy + ": Syncthing's conflict copy of TNVL1.DAT; records 2, 3, 5 differ\n" + dropboxCopy +
                ": Dropbox's conflict copy of tanstrg.dat; the same text\n"
                "tnvl1.dat: a case variant of TNVL1.DAT, the name the program reads; records 2, 3 differ\n"
                "3 conflict copies: the program reads only the file in use; tanvel merge adds there what a copy "
                "holds (--dry-run says what first)\n");
  EXPECT_EQ(filesIn(folder.path()), before);
}

TEST_F(FolderWithCopies, CheckSaysWhatIsMissingOrUnreadable) {
  std::remove(syncthingCopy.c_str());
  std::remove(dropboxCopy.c_str());
  std::remove("tnvl1.dat");
  folder.write("TNVL4.sync-conflict-20261223-101500.DAT", records[0]);
  folder.write("TNVL5 (conflicted copy 2026-12-23 101500).DAT", "");
  ASSERT_EQ(mkdir(nextcloudCopy.c_str(), 0700), 0);
  folder.write("intervals.txt", "Oil: 5000 miles\n");
  folder.write("intervals (Bob's conflicted copy 2026-12-22 (1)).txt", "Oil: 6000 miles\n");
  const CliRun run = runCli({"check"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            nextcloudCopy +
                ": Nextcloud's conflict copy of TANLIST.DAT; cannot be read: error 64 (Bad file name) in check: " +
                nextcloudCopy +
                " is a directory, not a regular file\n"
                "TNVL4.sync-conflict-20261223-101500.DAT: Syncthing's conflict copy of TNVL4.DAT; TNVL4.DAT is not "
                "there: what the copy holds is nowhere else\n"
                "TNVL5 (conflicted copy 2026-12-23 101500).DAT: Nextcloud's conflict copy of TNVL5.DAT; TNVL5.DAT is "
                "not there, and the copy holds nothing\n"
                "intervals (Bob's conflicted copy 2026-12-22 (1)).txt: Dropbox's conflict copy of intervals.txt; its "
                "text differs\n"
                "4 conflict copies: the program reads only the file in use; tanvel merge adds there what a copy "
                "holds (--dry-run says what first)\n");
  ASSERT_EQ(rmdir(nextcloudCopy.c_str()), 0);
}

// A copy larger than any data file is read no further than that bound (a sparse one
// here, as a copy of gigabytes would be), and named for what it is.
TEST_F(FolderWithCopies, ACopyLargerThanAnyDataFileIsNamedSoAndNotReadWhole) {
  ASSERT_EQ(truncate(syncthingCopy.c_str(), static_cast<off_t>(largestBackupFile) * 16), 0);
  SysOverride sys;
  const CliRun run = runCli({"check"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
            syncthingCopy + ": Syncthing's conflict copy of TNVL1.DAT; larger than any data file can be (more than 8 "
                            "MiB), so not a copy of one\n");
  // 8 MiB is 128 reads of 64 KiB; the whole copy would be 2048.
  EXPECT_LT(sys.count(SysCall::pread) + sys.count(SysCall::read), 400) << "read past the bound";
}

// Thousands of copies are compared on one listing of the folder, not one for each.
TEST_F(FolderWithCopies, CheckListsTheFolderOnceForAllItsCopies) {
  for (int i = 0; i < 300; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "TNVL1.sync-conflict-20261223-%06d-ABCDEF7.DAT", i);
    folder.write(name, records[0]);
  }
  SysOverride sys;
  const CliRun run = runCli({"check"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("303 conflict copies"), std::string::npos) << run.out.substr(run.out.size() - 200);
  EXPECT_LT(sys.count(SysCall::opendir), 10);
  // Every other command names the first few and the count, in a line of bounded length.
  std::string named;
  for (int i = 0; i < 5; ++i) {
    named += (i ? ", " : "") + std::string("TNVL1.sync-conflict-20261223-00000") + std::to_string(i) +
             "-ABCDEF7.DAT (of TNVL1.DAT)";
  }
  EXPECT_EQ(runCli({"summary", "--log", "1"}).err, "tanvel: sync conflict copies beside the data files: " + named +
                                                    " and 298 more (303 in all); tanvel check compares them\n");
}

// What a replace killed before its rename leaves is named by check and removed by the
// next command that writes, under the lock.
TEST(CheckCommand, HiddenFilesThatAKilledWriteLeftAreNamedThenRemovedByTheNextWriter) {
  TempFolder folder;
  writeLog(folder, {recordBytes(9000, "12-01-84", "Tune-up", 50)});
  folder.write(".TNVL1.DAT.Ab12Cd", "half");
  folder.write(".notes.txt.Ab12Cd", "not ours");
  const CliRun run = runCli({"check"});
  EXPECT_EQ(run.out, "no conflict copies in " + folder.path() +
                         "\n.TNVL1.DAT.Ab12Cd: a new TNVL1.DAT that a write cut short left behind; the next command "
                         "that writes removes it\n");
  EXPECT_EQ(runCli({"interval", "set", "Oil", "--months", "6"}).status, 0);
  EXPECT_FALSE(folder.exists(".TNVL1.DAT.Ab12Cd"));
  EXPECT_TRUE(folder.exists(".notes.txt.Ab12Cd"));
}

TEST_F(FolderWithCopies, EveryCommandOnTheFolderNamesThemFirstAndGoesOn) {
  const std::string line = "tanvel: sync conflict copies beside the data files: " + syncthingCopy + " (of TNVL1.DAT), " +
                           dropboxCopy + " (of tanstrg.dat), tnvl1.dat (of TNVL1.DAT); tanvel check compares them\n";
  const CliRun summary = runCli({"summary", "--log", "1"});
  EXPECT_EQ(summary.status, 0);
  EXPECT_EQ(summary.err, line);
  EXPECT_EQ(summary.out, "Total cost: 78.00\n");
  const CliRun backup = runCli({"backup", "-o", "b.tar.gz"});
  EXPECT_EQ(backup.status, 0);
  EXPECT_EQ(backup.err, line);
  // A command refused in its set-up says that alone.
  EXPECT_EQ(runCli({"summary", "--log", "2"}).err, "tanvel: no log 2 in " + folder.path() + "\n");
  // show enters no folder, and its output is all git reads.
  EXPECT_EQ(runCli({"show", "tanstrg.dat"}).err, "");
}

TEST(CheckCommand, AFolderWithoutCopiesSaysSoInOneLine) {
  TempFolder folder;
  writeLog(folder, {recordBytes(9000, "12-01-84", "Tune-up", 50)});
  folder.write("TNVL1.DAT.bak", "");
  folder.write("TNVL1 (copy).DAT", "");
  const CliRun run = runCli({"check"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "no conflict copies in " + folder.path() + "\n");
  EXPECT_EQ(run.err, "");
}

TEST(CheckCommand, NamesEachDateThatContradictsTheMileageInEveryLog) {
  TempFolder folder;
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "03-07-1985"), slotBytes(2, "", ""),
                                             slotBytes(3, "Honda", "12-20-26")}));
  folder.write("TNVL1.DAT", recordBytes(9000, "12-01-84", "Tune-up", 50) + recordBytes(9500, "01-02-85", "Oil", 20));
  folder.write("TNVL3.DAT", recordBytes(154000, "11-02-26", "Oil", 20) + recordBytes(155100, "12-15-26", "Fuel", 40) +
                                recordBytes(155300, "01-02-20", "Wipers", 15) +
                                recordBytes(155500, "12-20-26", "Fuel", 40));
  const CliRun run = runCli({"check"});
  EXPECT_EQ(run.status, 0) << "a date to check is no conflict copy";
  EXPECT_EQ(run.out, "no conflict copies in " + folder.path() +
                         "\nlog 3, Honda: record 3: dated 2020-01-02 but after record 2 (2026-12-15, 155100 mi) by "
                         "mileage; check its date\n");
}

// A listing of the folder that fails part way is a failure, never "no copies".
TEST(CheckCommand, AListingThatFailsIsSaidNotTakenAsTheEnd) {
  TempFolder folder;
  writeLog(folder, {recordBytes(9000, "12-01-84", "Tune-up", 50)});
  SysOverride sys;
  sys.failFrom(SysCall::readdir, EIO);
  const CliRun run = runCli({"check"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Input/output error"), std::string::npos) << run.err;
}

// Any path: git hands its textconv driver a temporary copy in a folder of its own.
TEST(ShowCommand, AnyDataFileAsTextWhereverItLies) {
  TempFolder folder;
  std::filesystem::create_directories("git-blob-x1y2z3");
  folder.write("git-blob-x1y2z3/TNVL7.DAT",
               recordBytes(12000, "03-07-85", "Oil change", 19.95f) + recordBytes(0.5f, "1/2/86", "Tires", 240));
  folder.write("Xy12ab_tanlist.dat", directoryFile({slotBytes(1, "Blue van", "03-07-1985")}));
  const std::string absolute = folder.path() + "/git-blob-x1y2z3/TNVL7.DAT";
  const CliRun records = runCli({"show", absolute});
  EXPECT_EQ(records.status, 0) << records.err;
  EXPECT_EQ(records.out, runCli({"show", "git-blob-x1y2z3/TNVL7.DAT"}).out);
  EXPECT_EQ(records.out,
            "# record  date      mileage     service                                          cost\n"
            "       1  03-07-85       12000  Oil change                                       19.95\n"
            "       2  1/2/86           0.5  Tires                                            240\n");
  const CliRun directory = runCli({"show", "Xy12ab_tanlist.dat"});
  EXPECT_EQ(directory.status, 0);
  EXPECT_NE(directory.out.find("Blue van"), std::string::npos) << directory.out;
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"Xy12ab_tanlist.dat", "git-blob-x1y2z3"}));
}

TEST(ShowCommand, AFileItCannotShowIsOneLineAndStatus1) {
  TempFolder folder;
  // Sparse: larger than any data file, read only as far as the bound.
  {
    folder.write("huge.DAT", "");
    ASSERT_EQ(truncate("huge.DAT", static_cast<off_t>(largestBackupFile) + 1), 0);
  }
  ASSERT_EQ(::mkfifo("fifo.DAT", 0600), 0);  // nothing ever writes it: a read would wait for ever
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"huge.DAT", "tanvel: huge.DAT is larger than any data file can be (more than 8388608 bytes)\n"},
      {"fifo.DAT", "tanvel: cannot read fifo.DAT: fifo.DAT is a FIFO, not a regular file\n"},
      {"gone.DAT", "tanvel: cannot read gone.DAT: No such file or directory\n"},
  };
  for (const auto& [file, err] : cases) {
    SCOPED_TRACE(file);
    const CliRun run = runCli({"show", file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(runCli({"show"}).err, "tanvel: FILE is required (see 'tanvel show --help')\n");
}

}  // namespace
}  // namespace tanvel::test
