// tanvel backup, backup --check and restore through the command line: the round trip
// over fifteen logs, the default name, the folder lock, and archives refused with
// nothing written anywhere.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <thread>

#include "cli/CliRun.h"
#include "formats/Backup.h"
#include "formats/Digest.h"
#include "platform/FolderLock.h"
#include "support/DataFiles.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

// The command with "-" standing for a pipe of zero bytes that never ends.
CliRun runCliOnEndlessInput(std::vector<std::string> args) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  std::thread zeros([writer = fds[1]] {
    const std::string block(65536, '\0');
    while (::write(writer, block.data(), block.size()) > 0) {
    }
    ::close(writer);
  });
  ::signal(SIGPIPE, SIG_IGN);
  for (std::string& a : args) {
    if (a == "-") a = "/dev/fd/" + std::to_string(fds[0]);
  }
  CliRun run = runCli(args);
  ::close(fds[0]);
  zeros.join();
  ::signal(SIGPIPE, SIG_DFL);
  return run;
}

// Fifteen logs of different lengths with every byte of each record set, the presets
// the intervals file and the fill-ups.
void writeFifteenLogs(const TempFolder& folder) {
  std::vector<std::string> slots;
  for (int n = 1; n <= 15; ++n) {
    slots.push_back(slotBytes(n, "Vehicle " + std::to_string(n), "01-02-2026"));
    std::string records;
    for (int k = 0; k < n * 11; ++k) records += std::string(LogRecord::size, static_cast<char>(n * 16 + k));
    folder.write("TNVL" + std::to_string(n) + ".DAT", records);
  }
  folder.write("TANLIST.DAT", directoryFile(slots));
  folder.write("tanstrg.dat", presetsFile({"Oil change", "Tyres"}));
  folder.write("intervals.txt", "Oil change: 5000 miles, 6 months\n");
  folder.write("fuel.txt", "# fills\n3 2 2026-01-02 41000 12.5 gal full price 3.459\n3 7 2026-01-20 41300 4 gal partial missed\n");
}

// An archive no TANVEL makes: the entries as given, a symbolic link where `link` is set.
struct RawEntry {
  std::string name;
  std::string bytes;
  std::string link = {};
};

la_ssize_t appendTo(archive*, void* out, const void* bytes, size_t count) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), count);
  return static_cast<la_ssize_t>(count);
}

std::string rawArchive(const std::vector<RawEntry>& entries) {
  std::unique_ptr<archive, int (*)(archive*)> a(archive_write_new(), archive_write_free);
  std::string out;
  archive_write_set_format_pax_restricted(a.get());
  archive_write_add_filter_gzip(a.get());
  archive_write_open2(a.get(), &out, nullptr, appendTo, nullptr, nullptr);
  for (const RawEntry& e : entries) {
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(entry.get(), e.name.c_str());
    archive_entry_set_filetype(entry.get(), e.link.empty() ? AE_IFREG : AE_IFLNK);
    archive_entry_set_perm(entry.get(), 0644);
    if (!e.link.empty()) archive_entry_set_symlink(entry.get(), e.link.c_str());
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(e.bytes.size()));
    EXPECT_EQ(archive_write_header(a.get(), entry.get()), ARCHIVE_OK) << e.name;
    if (!e.bytes.empty()) archive_write_data(a.get(), e.bytes.data(), e.bytes.size());
  }
  archive_write_close(a.get());
  return out;
}

std::string manifestOf(const std::vector<RawEntry>& entries) {
  std::string manifest = std::string(backupFormatLine) + "\n";
  for (const RawEntry& e : entries) {
    manifest += sha256Hex(e.bytes) + " " + std::to_string(e.bytes.size()) + " " + e.name + "\n";
  }
  return manifest;
}

TEST(BackupCommand, BackupThenRestoreOfFifteenLogsGivesTheSameBytes) {
  TempFolder folder;
  writeFifteenLogs(folder);
  const Files before = filesIn(folder.path());
  const std::string archive = folder.path() + "/../" + std::filesystem::path(folder.path()).filename().string() + ".tar.gz";
  const CliRun backup = runCli({"backup", "-o", archive});
  EXPECT_EQ(backup.status, 0) << backup.err;
  EXPECT_EQ(backup.out + backup.err, "");
  EXPECT_EQ(filesIn(folder.path()), before);

  const CliRun checked = runCli({"backup", "--check", archive});
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_NE(checked.out.find("TNVL15.DAT     " + std::to_string(15 * 11 * LogRecord::size) + "  " +
                             sha256Hex(before.at("TNVL15.DAT")) + "\n"),
            std::string::npos)
      << checked.out;
  EXPECT_NE(checked.out.find(": 19 files, each of the size and SHA-256 its manifest gives"), std::string::npos);

  const std::string into = folder.path() + "/restored";
  const CliRun restore = runCli({"restore", archive, "-C", into});
  EXPECT_EQ(restore.status, 0) << restore.err;
  EXPECT_EQ(restore.out, into + ": 19 files restored from " + archive + "\n");
  EXPECT_EQ(filesIn(into), before);
  std::filesystem::remove(archive);
}

TEST(BackupCommand, TheDefaultNameHoldsTheDateAndLandsWhereTheCommandStarted) {
  TempFolder start;
  TempFolder data;
  writeLog(data, {recordBytes(9000, "12-01-84", "Tune-up", 50)});
  ASSERT_EQ(chdir(start.path().c_str()), 0);
  const CliRun run = runCli({"-C", data.path(), "backup"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(start.names(), std::vector<std::string>{"tanvel-backup-2026-12-23.tar.gz"});
  // A second backup the same day of the same files is the same archive.
  const std::string first = start.read("tanvel-backup-2026-12-23.tar.gz");
  EXPECT_EQ(runCli({"-C", data.path(), "backup"}).status, 0);
  EXPECT_EQ(start.read("tanvel-backup-2026-12-23.tar.gz"), first);
  ASSERT_EQ(chdir(data.path().c_str()), 0);
}

TEST(BackupCommand, WhatABackupRefusesToDo) {
  TempFolder folder;
  writeLog(folder, {recordBytes(9000, "12-01-84", "Tune-up", 50)});
  const Files before = filesIn(folder.path());
  const std::string in = "tanvel: " + folder.path() + "/";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"backup", "-o", "tnvl1.dat"}, in + "tnvl1.dat is one of the data folder's own files; choose another name\n"},
      {{"backup", "-o", "TANSTRG.DAT"}, in + "TANSTRG.DAT is one of the data folder's own files; choose another name\n"},
      {{"backup", "--check", "missing.tar.gz"}, "tanvel: cannot read missing.tar.gz: No such file or directory\n"},
      {{"backup", "--check", "TNVL1.DAT"}, "tanvel: TNVL1.DAT: not a .tar.gz: Unrecognized archive format\n"},
  };
  for (const auto& [args, err] : cases) {
    SCOPED_TRACE(args.back());
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(filesIn(folder.path()), before);
  }
  EXPECT_EQ(runCli({"backup", "--check", "a.tar.gz", "-o", "b"}).err,
            "tanvel: --check writes nothing; give it without -o (see 'tanvel backup --help')\n");
  // A folder named by mistake is not backed up as nothing.
  TempFolder empty;
  const CliRun none = runCli({"backup"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "tanvel: the data folder " + empty.path() + " holds no data files; nothing backed up\n");
  EXPECT_EQ(filesIn(empty.path()), Files{});
}

// Backup and restore wait for the full-screen program; --check takes no folder at all.
TEST(BackupCommand, TheFolderLockKeepsBackupAndRestoreOutWhileTanvelRuns) {
  TempFolder folder;
  writeLog(folder, {recordBytes(9000, "12-01-84", "Tune-up", 50)});
  ASSERT_EQ(runCli({"backup", "-o", "b.tar.gz"}).status, 0);
  auto held = FolderLock::tryAcquire();
  ASSERT_TRUE(std::holds_alternative<FolderLock>(held));
  const CliRun backup = runCli({"backup", "-o", "c.tar.gz"});
  EXPECT_EQ(backup.status, 1);
  EXPECT_NE(backup.err.find("is in use by "), std::string::npos) << backup.err;
  EXPECT_NE(backup.err.find("; end it and back up again\n"), std::string::npos) << backup.err;
  const CliRun restore = runCli({"restore", "--force", "b.tar.gz"});
  EXPECT_EQ(restore.status, 1);
  EXPECT_NE(restore.err.find("; end it and restore again\n"), std::string::npos) << restore.err;
  EXPECT_FALSE(folder.exists("c.tar.gz"));
  EXPECT_EQ(runCli({"backup", "--check", "b.tar.gz"}).status, 0);
}

TEST(RestoreCommand, AFolderWithDataFilesIsReplacedOnlyWithForceAndKeptAside) {
  TempFolder folder;
  writeLog(folder, {recordBytes(9000, "12-01-84", "Tune-up", 50)});
  folder.write("tanstrg.dat", emptyPresetsFile());
  ASSERT_EQ(runCli({"backup", "-o", "b.tar.gz"}).status, 0);
  const Files backedUp = filesIn(folder.path());
  folder.write("TNVL1.DAT", recordBytes(9500, "01-02-85", "Oil", 20));
  folder.write("TNVL2.DAT", "");
  Files changed = filesIn(folder.path());

  const CliRun refused = runCli({"restore", "b.tar.gz"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "tanvel: nothing restored into " + folder.path() +
                             ": the folder holds data files already (TANLIST.DAT, TNVL1.DAT, TNVL2.DAT, tanstrg.dat); "
                             "--force moves them aside into a dated folder first\n");
  EXPECT_EQ(filesIn(folder.path()), changed);

  const CliRun forced = runCli({"restore", "b.tar.gz", "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.out, folder.path() + ": 3 files restored from b.tar.gz\nthe 4 files it held before are in " +
                            folder.path() + "/tanvel-replaced-2026-12-23\n");
  EXPECT_EQ(filesIn(folder.path()), backedUp);
  changed.erase("b.tar.gz");
  EXPECT_EQ(filesIn(folder.path() + "/tanvel-replaced-2026-12-23"), changed);
}

// A restore cut short at any moment (here: a process stopped dead at its nth rename or
// at the nth file it makes, as SIGKILL would stop it) leaves the folder to the next
// command all old or all new, never a mix: that command completes or undoes the change
// before it reads anything, and nothing of the restore's is left behind.
struct Killed {};
int stopCalls = 0, stopAt = 0;
void stopAtTheNth() {
  if (++stopCalls == stopAt) throw Killed{};
}

TEST(RestoreCommand, ARestoreCutShortAtAnyStepIsCompletedOrUndoneByTheNextCommand) {
  TempFolder folder;
  writeLog(folder, {recordBytes(9000, "12-01-84", "Tune-up", 50)});
  folder.write("tanstrg.dat", emptyPresetsFile());
  folder.write("TNVL2.DAT", recordBytes(7000, "01-01-84", "Wax", 5));
  ASSERT_EQ(runCli({"backup", "-o", "b.tar.gz"}).status, 0);
  Files newSet = filesIn(folder.path());
  newSet.erase("b.tar.gz");
  const std::string archive = folder.read("b.tar.gz");
  const std::string replaced = folder.path() + "/tanvel-replaced-2026-12-23";
  auto oldFolder = [&] {
    std::filesystem::remove_all(replaced);
    for (const auto& [name, bytes] : newSet) std::filesystem::remove(folder.path() + "/" + name);
    writeLog(folder, {recordBytes(9500, "01-02-85", "Oil", 20), recordBytes(9600, "01-03-85", "Oil", 21)});
    folder.write("tanstrg.dat", presetsFile({"Oil"}));
  };
  oldFolder();
  Files oldSet = filesIn(folder.path());
  oldSet.erase("b.tar.gz");
  int asItWas = 0, allNew = 0;
  for (SysCall at : {SysCall::rename, SysCall::open}) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(sysCallNames[static_cast<int>(at)]) + " " + std::to_string(nth));
      oldFolder();
      folder.write("b.tar.gz", archive);
      bool killed = false;
      {
        SysOverride sys;
        stopCalls = 0;
        stopAt = nth;
        if (at == SysCall::rename) {
          sys.next().rename = [](const char* from, const char* to) {
            stopAtTheNth();
            return sys::realCalls().rename(from, to);
          };
        } else {
          sys.next().open = [](const char* path, int flags, mode_t mode) {
            if (flags & O_CREAT) stopAtTheNth();
            return sys::realCalls().open(path, flags, mode);
          };
        }
        try {
          runCli({"restore", "--force", "b.tar.gz"});
        } catch (const Killed&) {
          killed = true;
        }
      }
      const CliRun next = runCli({"export", "json"});
      EXPECT_EQ(next.status, 0) << next.err;
      Files now = filesIn(folder.path());
      now.erase("b.tar.gz");
      if (now == oldSet) {
        EXPECT_FALSE(std::filesystem::exists(replaced));
        ++asItWas;
      } else {
        EXPECT_EQ(now, newSet);
        ASSERT_TRUE(std::filesystem::is_directory(replaced));
        EXPECT_EQ(filesIn(replaced), oldSet);
        ++allNew;
      }
      // Nothing else: no staging folder, journal or hidden file of the restore's.
      std::vector<std::string> names = folder.names();
      std::erase_if(names, [&](const std::string& n) {
        return n.rfind("tanvel-replaced", 0) == 0 || n == ".tanvel-lock" || n == "b.tar.gz" || now.count(n);
      });
      EXPECT_EQ(names, std::vector<std::string>{});
      if (!killed) break;
    }
  }
  EXPECT_GT(asItWas, 3);
  EXPECT_GT(allNew, 3);
}

// A private folder's files stay private: each restored file takes the mode of the file
// it replaces, not the umask's.
TEST(RestoreCommand, RestoredFilesKeepTheModesOfTheFilesTheyReplace) {
  TempFolder folder;
  writeLog(folder, {recordBytes(9000, "12-01-84", "Tune-up", 50)});
  ASSERT_EQ(runCli({"backup", "-o", "b.tar.gz"}).status, 0);
  ASSERT_EQ(::chmod("TNVL1.DAT", 0600), 0);
  ASSERT_EQ(::chmod("TANLIST.DAT", 0640), 0);
  const mode_t umask = ::umask(022);
  const CliRun run = runCli({"restore", "--force", "b.tar.gz"});
  ::umask(umask);
  EXPECT_EQ(run.status, 0) << run.err;
  struct stat st {};
  ASSERT_EQ(::stat("TNVL1.DAT", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat("TANLIST.DAT", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A record file shared through the user's own relative link is restored where it lies:
// the link stays, the file it names takes the new bytes, and the old bytes are kept in
// the replaced folder as a file (a link moved there would point at nothing).
TEST(RestoreCommand, TheUsersOwnLinksAreRestoredThrough) {
  TempFolder top;
  std::filesystem::create_directory("van");
  std::filesystem::create_directory("D");
  const std::string record = recordBytes(9000, "12-01-84", "Tune-up", 50);
  top.write("D/TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "01-02-1985")}));
  top.write("D/TNVL1.DAT", record);
  ASSERT_EQ(runCli({"backup", "-C", "D", "-o", top.path() + "/b.tar.gz"}).status, 0);
  const std::string old = recordBytes(9500, "01-02-85", "Oil", 20);
  top.write("van/TNVL1.DAT", old);
  std::filesystem::remove("D/TNVL1.DAT");
  std::filesystem::create_symlink("../van/TNVL1.DAT", "D/TNVL1.DAT");
  const CliRun run = runCli({"restore", "--force", "-C", "D", top.path() + "/b.tar.gz"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink("D/TNVL1.DAT"));
  EXPECT_EQ(top.read("van/TNVL1.DAT"), record);
  const std::string kept = "D/tanvel-replaced-2026-12-23/TNVL1.DAT";
  EXPECT_FALSE(std::filesystem::is_symlink(kept));
  EXPECT_EQ(top.read(kept), old);
}

// Each archive is refused before anything is made or moved, even with --force, and the
// folder to restore into is not even made.
TEST(RestoreCommand, ATamperedArchiveIsRefusedWithNothingWritten) {
  const std::string directory = directoryFile({slotBytes(1, "Blue van", "01-03-2024")});
  const std::string records = recordBytes(9000, "12-01-84", "Tune-up", 50);
  const std::vector<RawEntry> honest = {{"TANLIST.DAT", directory}, {"TNVL1.DAT", records}};
  std::string changed = records;
  changed[10] ^= 1;
  struct Case {
    const char* what;
    std::vector<RawEntry> entries;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"one byte changed", {{"TANLIST.DAT", directory}, {"TNVL1.DAT", changed}},
       "TNVL1.DAT: its SHA-256 is not the manifest's (the file was changed or damaged)"},
      {"a path with ..", {{"TANLIST.DAT", directory}, {"../TNVL1.DAT", records}},
       "../TNVL1.DAT: a path with .., which leaves the folder"},
      {"a link", {{"TANLIST.DAT", directory}, {"TNVL1.DAT", "", "/etc/passwd"}}, "TNVL1.DAT: a symbolic link"},
      {"a name TANVEL does not keep", {{"TANLIST.DAT", directory}, {".bashrc", "echo hi"}},
       ".bashrc: not a file TANVEL keeps"},
  };
  TempFolder folder;
  folder.write("TNVL1.DAT", "the log in use");
  const Files before = filesIn(folder.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<RawEntry> entries = c.entries;
    entries.insert(entries.begin(), RawEntry{backupManifestName, manifestOf(honest)});
    folder.write("tampered.tar.gz", rawArchive(entries));
    for (const std::vector<std::string>& args : {std::vector<std::string>{"restore", "tampered.tar.gz", "-C", "new"},
                                                 std::vector<std::string>{"restore", "tampered.tar.gz", "--force"}}) {
      const CliRun run = runCli(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err.rfind("tanvel: tampered.tar.gz: ", 0), 0u) << run.err;
      EXPECT_NE(run.err.find(c.says + "; nothing restored\n"), std::string::npos) << run.err;
      EXPECT_EQ(run.out, "");
    }
    const CliRun checked = runCli({"backup", "--check", "tampered.tar.gz"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.err.find(c.says), std::string::npos) << checked.err;
    folder.write("tampered.tar.gz", "");
    Files now = filesIn(folder.path());
    now.erase("tampered.tar.gz");
    EXPECT_EQ(now, before);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"TNVL1.DAT", "tampered.tar.gz"}));
  }
}

// An endless input is read only as far as the largest archive a backup can be.
TEST(RestoreCommand, AnInputPastTheBoundIsReadNoFurther) {
  TempFolder folder;
  // A pipe that never ends (a device is refused before it is read at all).
  const std::string says =
      " is larger than any TANVEL backup can be (more than " + std::to_string(largestBackupArchive) + " bytes)\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"restore", "-", "-C", "new"}, std::vector<std::string>{"backup", "--check", "-"}}) {
    SCOPED_TRACE(args.front());
    const CliRun run = runCliOnEndlessInput(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.substr(run.err.find(" is larger")), says) << run.err;
  }
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

// Only data files' names are a folder's data: what else lies there (a lock file, notes)
// is neither backed up, nor in the way of a restore, nor moved aside.
TEST(RestoreCommand, OtherFilesOfTheFolderAreNotData) {
  TempFolder folder;
  writeLog(folder, {recordBytes(9000, "12-01-84", "Tune-up", 50)});
  ASSERT_EQ(runCli({"backup", "-o", "b.tar.gz"}).status, 0);
  TempFolder other;
  other.write(".tanvel.lock", "");
  ASSERT_EQ(chmod(".tanvel.lock", 0600), 0);
  other.write("tanvel.lock", "4242\n");
  other.write("notes.txt", "TNVL1.DAT is the van");
  const CliRun backup = runCli({"backup", "-o", "other.tar.gz"});
  EXPECT_EQ(backup.status, 1);
  EXPECT_NE(backup.err.find("holds no data files"), std::string::npos);
  const CliRun restore = runCli({"restore", folder.path() + "/b.tar.gz"});
  EXPECT_EQ(restore.status, 0) << restore.err;
  EXPECT_EQ(other.names(),
            (std::vector<std::string>{".tanvel-lock", ".tanvel.lock", "TANLIST.DAT", "TNVL1.DAT", "notes.txt", "tanvel.lock"}));
  const CliRun checked = runCli({"check"});
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.out, "no conflict copies in " + other.path() + "\n");
  EXPECT_EQ(runCli({"backup", "-o", "again.tar.gz"}).status, 0);
  EXPECT_NE(runCli({"backup", "--check", "again.tar.gz"}).out.find(": 2 files,"), std::string::npos);
}

}  // namespace
}  // namespace tanvel::test
