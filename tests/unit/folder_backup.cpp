// A backup read from a folder and restored into one.
#include "data/FolderBackup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "data/RecordFile.h"
#include "data/SyncConflicts.h"
#include "formats/Backup.h"
#include "platform/FolderLock.h"
#include "support/Expect.h"
#include "support/DataFiles.h"
#include "support/SysOverride.h"

namespace tanvel {
namespace {

using test::filesIn;
using test::SysCall;
using test::SysOverride;
using test::TempFolder;

constexpr Date christmas{2026, 12, 25};

// Fifteen logs of different lengths, every byte of each record random (the bytes the
// program never gives a value included), the presets and an intervals file.
void writeFifteenLogs(const TempFolder& folder) {
  std::mt19937 random(15);
  std::vector<std::string> slots;
  for (int n = 1; n <= 15; ++n) {
    slots.push_back(test::slotBytes(n, "Vehicle " + std::to_string(n), "01-0" + std::to_string(n % 9 + 1) + "-2026"));
    std::string records(static_cast<std::size_t>(n * 37) * LogRecord::size, '\0');
    for (char& c : records) c = static_cast<char>(random());
    folder.write("TNVL" + std::to_string(n) + ".DAT", records);
  }
  folder.write("TANLIST.DAT", test::directoryFile(slots));
  folder.write("tanstrg.dat", test::presetsFile({"Oil change", "Tyres", "", "", "", "", "", "", "", "Wipers"}));
  folder.write("intervals.txt", "Oil change: 5000 miles, 6 months\n");
}

// A backup of the current directory, read back as restore reads it.
std::vector<NamedBytes> backupAndReadBack() {
  const BackupArchive archive = makeBackupArchive(readDataFiles(), 0);
  EXPECT_EQ(archive.problem, "");
  BackupContents contents = readBackupArchive(archive.bytes);
  EXPECT_TRUE(contents.ok()) << contents.problem;
  return contents.files;
}

TEST(FolderBackup, FifteenLogsComeBackByteForByte) {
  TempFolder source;
  writeFifteenLogs(source);
  source.write("notes.txt", "not TANVEL's");
  const std::vector<NamedBytes> files = backupAndReadBack();
  EXPECT_EQ(files.size(), 18u);

  TempFolder target;
  const RestoreOutcome outcome = restoreDataFiles(files, false, christmas);
  ASSERT_TRUE(outcome.restored) << outcome.refusal;
  EXPECT_TRUE(outcome.replacedFolder.empty());
  test::Files expected = filesIn(source.path());
  expected.erase("notes.txt");
  EXPECT_EQ(filesIn(target.path()), expected);
  for (const std::string& name : target.names()) {
    SCOPED_TRACE(name);
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << "a restored file has the user's usual permissions";
  }
}

TEST(FolderBackup, ABackupTakesTheFileInUseAndLeavesCaseVariantsOut) {
  TempFolder folder;
  folder.write("tnvl1.dat", "the conflict copy");
  folder.write("TNVL1.DAT", "in use");
  folder.write("tnvl2.dat", "in use, in lower case");
  folder.write("TNVL2.sync-conflict-20261225-101010-ABCDEFG.DAT", "a sync tool's copy");
  const std::vector<NamedBytes> files = readDataFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "TNVL1.DAT");
  EXPECT_EQ(files[0].bytes, "in use");
  EXPECT_EQ(files[1].name, "tnvl2.dat");
  EXPECT_EQ(dataFileNamesInFolder(), (std::vector<std::string>{"TNVL1.DAT", "tnvl1.dat", "tnvl2.dat"}));
}

TEST(FolderBackup, ADataFileNameOnAFifoFailsTheBackup) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo("TNVL1.DAT", 0600), 0);
  EXPECT_FAILURE(64, readDataFiles());
}

TEST(FolderBackup, AFolderWithDataFilesIsRefusedWithoutForce) {
  TempFolder source;
  writeFifteenLogs(source);
  const std::vector<NamedBytes> files = backupAndReadBack();
  TempFolder target;
  target.write("tnvl3.dat", "old");
  target.write("notes.txt", "mine");
  const test::Files before = filesIn(target.path());
  const RestoreOutcome outcome = restoreDataFiles(files, false, christmas);
  EXPECT_FALSE(outcome.restored);
  EXPECT_EQ(outcome.refusal,
            "the folder holds data files already (tnvl3.dat); --force moves them aside into a dated folder first");
  EXPECT_EQ(filesIn(target.path()), before);
  EXPECT_EQ(target.names(), (std::vector<std::string>{"notes.txt", "tnvl3.dat"}));
}

TEST(FolderBackup, ForceMovesTheOldFilesIntoADatedFolderFirst) {
  TempFolder source;
  writeFifteenLogs(source);
  const std::vector<NamedBytes> files = backupAndReadBack();
  TempFolder target;
  target.write("TNVL3.DAT", "old 3");
  target.write("tnvl3.dat", "old 3, a case variant");
  target.write("TANLIST.DAT", "old directory");
  target.write("notes.txt", "mine");
  const RestoreOutcome first = restoreDataFiles(files, true, christmas);
  ASSERT_TRUE(first.restored) << first.refusal;
  EXPECT_EQ(first.replacedFolder, "tanvel-replaced-2026-12-25");
  EXPECT_EQ(first.moved, (std::vector<std::string>{"TANLIST.DAT", "TNVL3.DAT", "tnvl3.dat"}));
  EXPECT_EQ(filesIn(target.path() + "/tanvel-replaced-2026-12-25"),
            (test::Files{{"TANLIST.DAT", "old directory"},
                         {"TNVL3.DAT", "old 3"},
                         {"tnvl3.dat", "old 3, a case variant"}}));
  test::Files expected = filesIn(source.path());
  expected["notes.txt"] = "mine";
  EXPECT_EQ(filesIn(target.path()), expected);

  const RestoreOutcome second = restoreDataFiles(files, true, christmas);
  ASSERT_TRUE(second.restored);
  EXPECT_EQ(second.replacedFolder, "tanvel-replaced-2026-12-25-2") << "the same day again";
  EXPECT_EQ(filesIn(target.path() + "/tanvel-replaced-2026-12-25-2").size(), 18u);
  EXPECT_EQ(filesIn(target.path()), expected);
}

// The restore command's order: the archive read and checked whole, then the files written.
RestoreOutcome restoreFrom(const std::string& archive, bool force) {
  const BackupContents contents = readBackupArchive(archive);
  if (!contents.ok()) return RestoreOutcome{false, contents.problem, {}, {}, {}};
  return restoreDataFiles(contents.files, force, christmas);
}

TEST(FolderBackup, ADamagedArchiveWritesNothingEvenWithForce) {
  TempFolder source;
  writeFifteenLogs(source);
  const BackupArchive archive = makeBackupArchive(readDataFiles(), 0);
  TempFolder target;
  target.write("notes.txt", "mine");
  target.write("TNVL1.DAT", "old");
  const test::Files before = filesIn(target.path());
  // Bytes well inside the compressed stream: the records of the later logs.
  for (std::size_t at = archive.bytes.size() / 4; at < archive.bytes.size() - 64; at += archive.bytes.size() / 9) {
    SCOPED_TRACE(at);
    std::string damaged = archive.bytes;
    damaged[at] ^= 0x10;
    const RestoreOutcome outcome = restoreFrom(damaged, true);
    EXPECT_FALSE(outcome.restored);
    EXPECT_NE(outcome.refusal, "");
    EXPECT_EQ(filesIn(target.path()), before);
    EXPECT_EQ(target.names(), (std::vector<std::string>{"TNVL1.DAT", "notes.txt"}));
  }
  EXPECT_TRUE(restoreFrom(archive.bytes, true).restored) << "the archive itself restores";
}

TEST(FolderBackup, RestoreWritesNoFileTanvelDoesNotKeep) {
  TempFolder target;
  struct Case {
    std::vector<NamedBytes> files;
    const char* refusal;
  } cases[] = {
      {{{"TNVL1.DAT", "a"}, {"../x", "b"}}, "../x is not a file TANVEL keeps"},
      {{{"TNVL1.DAT", "a"}, {"tnvl1.dat", "b"}}, "tnvl1.dat is there twice (case aside)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    const RestoreOutcome outcome = restoreDataFiles(c.files, true, christmas);
    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_TRUE(target.names().empty());
  }
}

// The disk fills part way through: the restored files go again, the replaced ones come
// back, and the failure is the one the disk gave.
TEST(FolderBackup, AFailurePartWayLeavesTheFolderAsItWas) {
  TempFolder source;
  writeFifteenLogs(source);
  const std::vector<NamedBytes> files = backupAndReadBack();
  for (const bool oldFiles : {false, true}) {
    SCOPED_TRACE(oldFiles ? "with files replaced" : "into an empty folder");
    TempFolder target;
    target.write("notes.txt", "mine");
    if (oldFiles) {
      target.write("TNVL3.DAT", "old 3");
      target.write("tanstrg.dat", "old presets");
    }
    const test::Files before = filesIn(target.path());
    {
      SysOverride sys;
      sys.fail(SysCall::write, ENOSPC, 6);
      EXPECT_FAILURE(61, restoreDataFiles(files, true, christmas));
    }
    EXPECT_EQ(filesIn(target.path()), before);
    std::vector<std::string> expectedNames;
    for (const auto& [name, bytes] : before) expectedNames.push_back(name);
    EXPECT_EQ(target.names(), expectedNames) << "no dated folder, no temporary file left";
  }
}

// The folder's lock file is no data file: a backup leaves it out, a restore does not
// count it as data already there, and no sync conflict copy is made of it, nor of a
// sync tool's copy of it.
TEST(FolderBackup, TheLockFileIsNeverTakenForData) {
  TempFolder folder;
  folder.write(lockFileName, "");
  folder.write(std::string(lockFileName) + ".sync-conflict-20261225-101010-ABCDEFG", "");
  EXPECT_FALSE(dataFileName(lockFileName));
  EXPECT_TRUE(conflictCopiesInFolder().empty());
  EXPECT_TRUE(readDataFiles().empty());
  EXPECT_TRUE(dataFileNamesInFolder().empty());
  const RestoreOutcome outcome = restoreDataFiles({{"TANLIST.DAT", test::directoryFile({})}}, false, christmas);
  EXPECT_TRUE(outcome.restored) << outcome.refusal;
}

}  // namespace
}  // namespace tanvel
