// A command that writes holds the lock of the folders it writes into: its data folder's,
// and that of each folder a data file's link leads into.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "cli/CliRun.h"
#include "support/DataFiles.h"
#include "support/LockHolder.h"

namespace tanvel::test {
namespace {

// Log 1 of folder B is a link to the record file of folder A, where a full-screen
// TANVEL runs: an import in B would write A's file under that program. It is refused,
// naming the link and the folder, until A is free; then it writes through the link.
TEST(Locks, AnImportIsRefusedWhileTheFolderItsLinkedFileIsInIsInUse) {
  TempFolder top;
  const std::string a = top.path() + "/A", b = top.path() + "/B";
  std::filesystem::create_directory(a);
  std::filesystem::create_directory(b);
  const std::string record = recordBytes(9000, "12-01-84", "Tune-up", 50);
  top.write("A/TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "01-02-1985")}));
  top.write("A/TNVL1.DAT", record);
  top.write("B/TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "01-02-1985")}));
  std::filesystem::create_symlink("../A/TNVL1.DAT", b + "/TNVL1.DAT");
  top.write("in.csv", "Date,Odometer,Description,Cost\r\n2024-01-05,10000,Oil,19.95\r\n");

  LockHolder holder(a);
  ASSERT_TRUE(holder.locked());
  CliRun run = runCli({"import", "csv", "--log", "1", "-C", b, "in.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: the data folder " + b + "'s TNVL1.DAT is a link into " + a + ", which is in use by " +
                         holder.program() + " (pid " + std::to_string(holder.pid()) + "); end it and import again\n");
  EXPECT_EQ(top.read("A/TNVL1.DAT"), record);
  EXPECT_EQ(top.read("B/TANLIST.DAT"), directoryFile({slotBytes(1, "Blue van", "01-02-1985")}));

  holder.end();
  run = runCli({"import", "csv", "--log", "1", "-C", b, "in.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(top.read("A/TNVL1.DAT"), record + recordBytes(10000, "01-05-24", "Oil", 19.95f));
  EXPECT_TRUE(std::filesystem::is_symlink(b + "/TNVL1.DAT"));
}

// Presets shared between folders through links are replaced whole, never written in
// place: a folder that links them locks nothing more, and an import there goes on while
// the folder they are in is held.
TEST(Locks, PresetsSharedThroughALinkLockNothingMore) {
  TempFolder top;
  const std::string a = top.path() + "/A", b = top.path() + "/B";
  std::filesystem::create_directory(a);
  std::filesystem::create_directory(b);
  top.write("A/tanstrg.dat", presetsFile({"Oil change"}));
  top.write("B/TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "01-02-1985")}));
  std::filesystem::create_symlink("../A/tanstrg.dat", b + "/tanstrg.dat");
  top.write("in.csv", "Date,Odometer,Description,Cost\r\n2024-01-05,10000,Oil,19.95\r\n");
  LockHolder holder(a);
  ASSERT_TRUE(holder.locked());
  const CliRun run = runCli({"import", "csv", "--log", "1", "-C", b, "in.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(top.read("B/TNVL1.DAT"), recordBytes(10000, "01-05-24", "Oil", 19.95f));
}

// A dry run writes nothing and takes no lock: it runs beside a full-screen TANVEL on the
// folder, and the import itself waits for it to end.
TEST(Locks, ADryRunGoesOnWhileTheFolderIsInUse) {
  TempFolder top;
  const std::string a = top.path() + "/A";
  std::filesystem::create_directory(a);
  top.write("A/TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "01-02-1985")}));
  top.write("in.csv", "Date,Odometer,Description,Cost\r\n2024-01-05,10000,Oil,19.95\r\n");
  LockHolder holder(a);
  ASSERT_TRUE(holder.locked());
  CliRun run = runCli({"import", "csv", "--log", "1", "-C", a, "in.csv", "--dry-run"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(run.out.rfind("log 1:")),
            "log 1: 1 record would be added (records 1 to 1); nothing written, and the figures may change if the log "
            "does\n");
  EXPECT_FALSE(top.exists("A/TNVL1.DAT"));
  run = runCli({"import", "csv", "--log", "1", "-C", a, "in.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("is in use by"), std::string::npos) << run.err;
}

// What stands under the lock file's name must be an empty regular file the folder's
// writers can open: anything else (planted by someone who may add names to the folder,
// a sticky shared one say) would turn the lock off if taken as "no lock possible". Each
// writer refuses with the lock held's status, naming what is there and whose it is, and
// writes nothing.
TEST(Locks, EveryWriterRefusesWhatIsNoLockFile) {
  struct Planted {
    const char* what;
    std::function<void(const std::string&)> plant;
    std::string said;  // after "the data folder D cannot be locked: .tanvel-lock "
  };
  const bool root = ::geteuid() == 0;
  const std::string me = root ? "root (uid 0)" : "uid " + std::to_string(::geteuid());
  std::vector<Planted> planted = {
      {"a link to an empty file", [](const std::string& lock) { std::filesystem::create_symlink("elsewhere", lock); },
       "is a symbolic link that belongs to " + me + ", not an empty file"},
      {"a folder", [](const std::string& lock) { std::filesystem::create_directory(lock); },
       "is a folder that belongs to " + me + ", not an empty file"},
      {"a FIFO", [](const std::string& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); },
       "is a FIFO that belongs to " + me + ", not an empty file"},
      {"a file with bytes", [](const std::string& lock) { std::ofstream(lock) << "held"; },
       "is a file of 4 bytes that belongs to " + me + ", not an empty file"},
  };
  if (root) {
    // Root can open it; in a folder everyone may write, not everyone else could.
    planted.push_back({"another user's private file in a shared folder",
                       [](const std::string& lock) {
                         std::ofstream{lock};
                         ASSERT_EQ(::chmod(lock.c_str(), 0600), 0);
                         ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
                         ASSERT_EQ(::chmod(std::filesystem::path(lock).parent_path().c_str(), 01777), 0);
                       },
                       "belongs to nobody (uid 65534) and not everyone who may write the folder can open it"});
  }
  const std::vector<std::pair<std::vector<std::string>, std::string>> writers = {
      {{"import", "csv", "--log", "1", "in.csv"}, "import"},
      {{"interval", "set", "Oil", "--months", "6"}, "set the interval"},
      {{"backup", "-o", "out.tar.gz"}, "back up"},
      {{"restore", "--force", "old.tar.gz"}, "restore"},
  };
  for (const Planted& p : planted) {
    SCOPED_TRACE(p.what);
    TempFolder top;
    const std::string d = top.path() + "/D";
    std::filesystem::create_directory(d);
    top.write("D/TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "01-02-1985")}));
    top.write("in.csv", "Date,Odometer,Description,Cost\r\n2024-01-05,10000,Oil,19.95\r\n");
    ASSERT_EQ(runCli({"backup", "-C", d, "-o", top.path() + "/old.tar.gz"}).status, 0);
    std::filesystem::remove(d + "/.tanvel-lock");
    p.plant(d + "/.tanvel-lock");
    for (const auto& [writer, again] : writers) {
      std::vector<std::string> args = writer;
      args.insert(args.begin() + (writer[0] == "import" || writer[0] == "interval" ? 2 : 1), {"-C", d});
      const CliRun run = runCli(args);
      SCOPED_TRACE(writer[0]);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "tanvel: the data folder " + d + " cannot be locked: .tanvel-lock " + p.said +
                             "; remove it and " + again + " again\n");
    }
    EXPECT_EQ(filesIn(d), (Files{{"TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "01-02-1985")})}}));
    EXPECT_FALSE(top.exists("out.tar.gz"));
  }
}

// Another user's lock file this user cannot open, which nobody holds, is a lock held
// all the same, named with its owner: going on unguarded beside it is what a stranger
// who plants one would want.
TEST(Locks, AnotherUsersLockFileThatCannotBeOpenedIsALockHeld) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user and become a third";
  TempFolder top;
  const std::string d = top.path() + "/D";
  std::filesystem::create_directory(d);
  top.write("D/TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "01-02-1985")}));
  top.write("in.csv", "Date,Odometer,Description,Cost\r\n2024-01-05,10000,Oil,19.95\r\n");
  top.write("D/.tanvel-lock", "");
  ASSERT_EQ(::chmod((d + "/.tanvel-lock").c_str(), 0600), 0);
  ASSERT_EQ(::chown((d + "/.tanvel-lock").c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(d.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(top.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((d + "/TANLIST.DAT").c_str(), 0666), 0);
  ASSERT_EQ(::chmod((top.path() + "/in.csv").c_str(), 0644), 0);
  // The import as another user, in a process of its own.
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    const CliRun run = runCli({"import", "csv", "--log", "1", "-C", d, top.path() + "/in.csv"});
    const std::string said = std::to_string(run.status) + " " + run.err;
    ::_exit(::write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 98);
  }
  ::close(out[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said, "1 tanvel: the data folder " + d +
                      " cannot be locked: .tanvel-lock belongs to root (uid 0) and this user cannot open it; remove it "
                      "and import again\n");
  EXPECT_FALSE(top.exists("D/TNVL1.DAT"));
}

}  // namespace
}  // namespace tanvel::test
