// The outputs of the exports, written as the data files are: a name of their own,
// O_EXCL|O_NOFOLLOW, the old mode and owner, fsync, rename, the folder flushed. Planted
// links, someone else's link in a shared folder, signals, two exports at once, a folder
// that takes no new file, and "-" for standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <string_view>
#include <thread>

#include "cli/CliRun.h"
#include "support/DataFiles.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

// A data folder D with log 1 and a folder beside it for the outputs, both inside the
// test's own folder; the test's folder is the current directory.
struct Outputs : ::testing::Test {
  TempFolder top;
  std::string data = top.path() + "/D";
  std::string shared = top.path() + "/shared";
  Outputs() {
    std::filesystem::create_directory(data);
    std::filesystem::create_directory(shared);
    top.write("D/TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "03-07-1985")}));
    top.write("D/TNVL1.DAT", recordBytes(9000, "12-01-84", "Tune-up", 50) + recordBytes(9500, "01-02-85", "Oil", 20));
  }
  std::string exportTo(const std::string& output) const {
    const CliRun run = runCli({"export", "csv", "--log", "1", "-C", data, "-o", output});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.err;
  }
  std::string csv() const { return runCli({"export", "csv", "--log", "1", "-C", data}).out; }
  static std::string bytesOf(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    char buf[4096];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(n));
    if (fd >= 0) ::close(fd);
    return bytes;
  }
  static std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The fixed name an earlier version wrote through, planted as a link into the data
// folder: the export never opens it, and the data stays as it was.
TEST_F(Outputs, ALinkPlantedUnderTheOldFixedNameIsNeverWrittenThrough) {
  const std::string records = bytesOf(data + "/TNVL1.DAT");
  ASSERT_EQ(::symlink((data + "/TNVL1.DAT").c_str(), (shared + "/.x.csv.tanvel-new").c_str()), 0);
  EXPECT_EQ(exportTo(shared + "/x.csv"), "");
  EXPECT_EQ(bytesOf(data + "/TNVL1.DAT"), records);
  EXPECT_EQ(bytesOf(shared + "/x.csv"), csv());
  EXPECT_EQ(namesIn(shared), (std::vector<std::string>{".x.csv.tanvel-new", "x.csv"}));
}

// In a sticky folder anyone may write (/tmp), another user's link under the output's
// name is refused as the data layer refuses one; the file it names is untouched.
TEST_F(Outputs, AnotherUsersLinkInAStickyFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string victim = top.path() + "/victim";
  top.write("victim", "the victim's bytes");
  const std::string link = shared + "/x.csv";
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
  const CliRun run = runCli({"export", "csv", "--log", "1", "-C", data, "-o", link});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: " + link + " is a symbolic link that belongs to another user; TANVEL does not write through it\n");
  EXPECT_EQ(bytesOf(victim), "the victim's bytes");
  EXPECT_EQ(namesIn(shared), std::vector<std::string>{"x.csv"});
}

// A link to a folder planted by another user in a sticky folder anyone may write is not
// followed on the way to an output, wherever it stands in the path: the folder it leads
// to keeps its files, whatever the system's own protected-symlinks setting is.
TEST_F(Outputs, AnotherUsersLinkOnTheWayToAnOutputIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  top.write("D/tanstrg.dat", presetsFile({"Oil"}));
  const std::string victim = top.path() + "/victim";
  std::filesystem::create_directory(victim);
  for (const char* name : {"x.csv", "index.html", "log-01.html", "01 Blue van.csv"}) {
    top.write(std::string("victim/") + name, "the victim's bytes");
  }
  const std::string link = shared + "/out";
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
  const std::string refused =
      " is a symbolic link that belongs to another user in a folder anyone may write; TANVEL does not write through it\n";
  const std::vector<std::vector<std::string>> commands = {
      {"export", "csv", "--log", "1", "-C", data, "-o", link + "/x.csv"},
      {"export", "csv", "--log", "1", "-C", data, "-o", link + "/../out/x.csv"},
      {"export", "csv", "--all", "-C", data, "-o", link},
      {"report", "--all", "-C", data, "-o", link},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args.back());
    const CliRun run = runCli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tanvel: " + link + refused);
  }
  for (const char* name : {"x.csv", "index.html", "log-01.html", "01 Blue van.csv"}) {
    EXPECT_EQ(bytesOf(victim + "/" + name), "the victim's bytes") << name;
  }
  EXPECT_EQ(namesIn(victim).size(), 4u);
  // The folder's owner's own link there is followed, as the kernel would.
  ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
  exportTo(link + "/x.csv");
  EXPECT_EQ(bytesOf(victim + "/x.csv"), csv());
}

// A name the program makes up is predictable, so someone may plant a FIFO there: the
// command refuses it before it writes any file (a write would wait for a reader for ever,
// with the folder locked). A reader is held open here, so that a command that did write
// would not hang the test but be seen to write.
TEST_F(Outputs, AFifoUnderANameTheProgramMakesUpIsRefusedBeforeAnythingIsWritten) {
  top.write("D/TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "03-07-1985"), slotBytes(2, "Red car", "03-07-1985")}));
  top.write("D/tanstrg.dat", presetsFile({"Oil"}));
  struct Case {
    std::vector<std::string> args;
    std::string fifo;        // planted here
    std::string notWritten;  // a file the command writes before that one
  };
  const std::string out = shared + "/out";
  const std::vector<Case> cases = {
      {{"report", "--all", "-C", data, "-o", out}, out + "/index.html", out + "/log-01.html"},
      {{"export", "csv", "--all", "-C", data, "-o", out}, out + "/02 Red car.csv", out + "/01 Blue van.csv"},
      {{"-C", data, "backup"}, top.path() + "/tanvel-backup-2026-12-23.tar.gz", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fifo);
    std::filesystem::create_directory(out);
    ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0600), 0);
    const int reader = ::open(c.fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const CliRun run = runCli(c.args);
    ::close(reader);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tanvel: " + c.fifo + " is a FIFO, not a regular file\n");
    EXPECT_EQ(run.out, "");
    if (!c.notWritten.empty()) {
      EXPECT_FALSE(std::filesystem::exists(c.notWritten));
    }
    std::filesystem::remove_all(out);
    std::filesystem::remove(c.fifo);
  }
}

// The replaced output keeps its permissions and, written by root, its owner's name.
TEST_F(Outputs, AnExistingOutputKeepsItsModeAndItsOwner) {
  const std::string out = shared + "/x.csv";
  top.write("shared/x.csv", "old");
  ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(out.c_str(), 65534, 65534), 0);
  }
  exportTo(out);
  struct stat st {};
  ASSERT_EQ(::lstat(out.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
  EXPECT_EQ(bytesOf(out), csv());
}

// A folder the user may not write but a file in it the user may: the file is written
// over in place and cut to its length, and a line says it was not replaced whole. A
// new file cannot be made there at all.
TEST_F(Outputs, AFileWhoseFolderTakesNoNewFileIsWrittenInPlaceAndSaidSo) {
  const std::string out = shared + "/x.csv";
  top.write("shared/x.csv", std::string(4000, 'o'));
  struct stat st {};
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  const ino_t inode = st.st_ino;
  CliRun run, fresh;
  {
    SysOverride sys;
    sys.next().open = [](const char* path, int flags, mode_t mode) {
      if ((flags & O_EXCL) != 0 && std::string_view(path).find("/shared/") != std::string_view::npos) {
        return errno = EACCES, -1;
      }
      return sys::realCalls().open(path, flags, mode);
    };
    run = runCli({"export", "csv", "--log", "1", "-C", data, "-o", out});
    fresh = runCli({"export", "csv", "--log", "1", "-C", data, "-o", shared + "/new.csv"});
  }
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "tanvel: " + out + ": its folder takes no new file, so the file was written over in place\n");
  EXPECT_EQ(bytesOf(out), csv());
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(fresh.status, 1);
  EXPECT_EQ(fresh.err, "tanvel: cannot write " + shared + "/new.csv: Permission denied\n");
}

// "-" is standard output, as for most programs; no file of that name is made.
TEST_F(Outputs, ADashIsStandardOutput) {
  const CliRun run = runCli({"export", "csv", "--log", "1", "-C", data, "-o", "-"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, csv());
  EXPECT_FALSE(std::filesystem::exists(top.path() + "/-"));
  const CliRun all = runCli({"export", "csv", "--all", "-C", data, "-o", "-"});
  EXPECT_EQ(all.status, 2);
  EXPECT_EQ(all.err, "tanvel: --all writes a file a log into the folder -o names, not to standard output "
                     "(see 'tanvel export csv --help')\n");
}

// A log of 32,767 records, large enough that an export spends a while writing it.
std::string fullLog() {
  std::string log;
  for (int k = 1; k <= 32767; ++k) log += recordBytes(static_cast<float>(k), "01-05-24", "Oil change and filter", 19.95f);
  return log;
}

// The export in a child process of its own, as the real program runs it.
pid_t exportInChild(const std::string& data, const std::string& out) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const CliRun run = runCli({"export", "csv", "--log", "1", "-C", data, "-o", out});
    ::_exit(run.status);
  }
  return pid;
}

// SIGTERM at any moment of an export leaves the old output or the new one whole, and no
// new file beside it.
TEST_F(Outputs, SigtermLeavesNoNewFileBehind) {
  top.write("D/TNVL1.DAT", fullLog());
  const std::string out = shared + "/x.csv";
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  ::waitpid(exportInChild(data, out), &status, 0);
  ASSERT_EQ(status, 0);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  const std::string whole = bytesOf(out);
  std::mt19937 random(7);
  int killed = 0;
  for (int run = 0; run < 40; ++run) {
    SCOPED_TRACE(run);
    const pid_t pid = exportInChild(data, out);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (took.count() + 1)));
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &status, 0);
    killed += WIFSIGNALED(status) ? 1 : 0;
    EXPECT_EQ(namesIn(shared), std::vector<std::string>{"x.csv"});
    EXPECT_EQ(bytesOf(out), whole);
  }
  EXPECT_GT(killed, 0) << "no export was ended by the signal";
}

// Two exports to one output at once: both succeed, and the output is one of them whole.
TEST_F(Outputs, TwoExportsToOneOutputBothSucceed) {
  top.write("D/TNVL1.DAT", fullLog());
  const std::string out = shared + "/x.csv";
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE(run);
    const pid_t first = exportInChild(data, out);
    const pid_t second = exportInChild(data, out);
    int a = -1, b = -1;
    ::waitpid(first, &a, 0);
    ::waitpid(second, &b, 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(namesIn(shared), std::vector<std::string>{"x.csv"});
  }
  EXPECT_EQ(bytesOf(out), csv());
}

}  // namespace
}  // namespace tanvel::test
