// The print spooler as runs of lp.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/SpoolerPrinter.h"
#include "platform/Sys.h"
#include "support/Expect.h"
#include "support/Folders.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

using Clock = std::chrono::steady_clock;

// Sends the process's standard output and error to a file while it lives.
class OutputCapture {
 public:
  explicit OutputCapture(const std::string& path) : path_(path) {
    std::fflush(stdout);
    std::fflush(stderr);
    savedOut_ = ::dup(1);
    savedErr_ = ::dup(2);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~OutputCapture() { restore(); }
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  void restore() {
    if (savedOut_ < 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut_, 1);
    ::dup2(savedErr_, 2);
    ::close(savedOut_);
    ::close(savedErr_);
    savedOut_ = savedErr_ = -1;
  }

 private:
  std::string path_;
  int savedOut_ = -1;
  int savedErr_ = -1;
};

// The user as the printer's waits see them: nobody at the keyboard, or at the given
// look the space bar or an ending signal.
struct User final : PrintWatch {
  int stopAt = 0;    // the look at which the space bar comes; 0: never
  int signalAt = 0;  // the look at which the signal arrives; 0: never
  int signal = SIGTERM;
  int looks = 0;

  User() = default;
  User(int stop, int signalLook, int signalNumber) : stopAt(stop), signalAt(signalLook), signal(signalNumber) {}
  bool stopAsked(int) override {
    ++looks;
    if (looks == signalAt) throw TerminalClosed{signal};
    return looks == stopAt;
  }
};

// The failure a statement raises, code -1 when it raises none.
Failure failureOf(const std::function<void()>& statement) {
  try {
    statement();
  } catch (const Failure& failure) {
    return failure;
  }
  return Failure{-1};
}

// A killed process is gone once it is no longer listed or only a zombie left to init;
// the kill takes effect soon after it is sent, not at once.
bool gone(const std::string& pid) {
  for (int i = 0; i < 200; ++i) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string skip, state;
    if (!(stat >> skip >> skip >> state) || state == "Z" || state == "X") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class SpoolerTest : public ::testing::Test {
 protected:
  TempFolder folder;
  // A folder name a shell would take apart, so only an argument vector finds lp in it.
  std::string bin = folder.path() + "/stand in $(touch hacked) ;x";
  std::string out = folder.path() + "/";
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  User nobody;

  void SetUp() override {
    ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
    ::setenv("PATH", bin.c_str(), 1);
    ::unsetenv("TANVEL_LP_OPTIONS");
  }
  void TearDown() override {
    ::setenv("PATH", savedPath.c_str(), 1);
    ::unsetenv("TANVEL_LP_OPTIONS");
  }

  // An lp of our own, first and only on PATH; `{out}` in the body is this test's folder.
  void standIn(std::string body, mode_t mode = 0755) {
    for (std::size_t at; (at = body.find("{out}")) != std::string::npos;) body.replace(at, 5, out);
    folder.write("stand in $(touch hacked) ;x/lp", "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body);
    ASSERT_EQ(::chmod((bin + "/lp").c_str(), mode), 0);
  }
  std::string file(const std::string& name) {
    return folder.exists(name) ? folder.read(name) : "<missing " + name + ">";
  }
  // The first line of a file the stand-in wrote, once it is there.
  std::string written(const std::string& name) {
    for (int i = 0; i < 500 && !folder.exists(name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text = file(name);
    return text.substr(0, text.find('\n'));
  }
  void expectReaped() {
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "lp was left unreaped";
    EXPECT_EQ(errno, ECHILD);
  }
};

TEST_F(SpoolerTest, TheJobGoesToSilentLpAsUtf8AndNothingItSaysReachesTheScreen) {
  standIn(
      "printf '%s\\n' \"$@\" > '{out}args'\n"
      "set -- $(cat /proc/$$/stat)\n"
      "[ \"$1\" = \"$6\" ] && echo own > '{out}session'\n"
      "echo 'request id is lp-1 (1 file(s))'\n"
      "echo 'lp: trouble' >&2\n"
      "cat > '{out}job'\n");
  {
    OutputCapture capture(out + "screen");
    SpoolerPrinter printer;
    printer.send("VEHICLE MAINTANENCE LOG", nobody);
    printer.endLine(nobody);
    printer.send("\xC9\xCD\xBB \"\xFB\x16 \xE1\x81", nobody);
    printer.endLine(nobody);
    printer.endJob(nobody);
  }
  EXPECT_EQ(file("job"), "VEHICLE MAINTANENCE LOG\r\n\u2554\u2550\u2557 \"\u221A\u25AC \u00DF\u00FC\r\n");
  EXPECT_EQ(file("args"), "-s\n-o\ncpi=13\n-o\nlpi=8\n-o\npage-left=36\n-o\npage-right=36\n-o\npage-top=36\n-o\npage-bottom=36\n");
  EXPECT_EQ(file("session"), "own\n") << "lp must not share the terminal's session";
  EXPECT_EQ(file("screen"), "");
  EXPECT_FALSE(folder.exists("hacked"));
}

TEST_F(SpoolerTest, StoredControlBytesPrintAsGlyphsAndOnlyLineEndsAreCrLf) {
  standIn("cat > '{out}job'\n");
  SpoolerPrinter printer;
  // A clipboard write, a title change, a bell, CR LF, a zero byte and DEL, as a name may hold them.
  const char text[] = "\x1b]52;c;eA==\x07|\x1b]0;x\x1b\\|\r\n|\0|\x7f";
  printer.send(std::string_view(text, sizeof text - 1), nobody);
  printer.endLine(nobody);
  printer.endJob(nobody);
  EXPECT_EQ(file("job"),
            "\u2190]52;c;eA==\u2022|\u2190]0;x\u2190\\|\u266A\u25D9| |\u2302\r\n");
}

TEST_F(SpoolerTest, EachJobIsOneRunOfLpStartedByItsFirstBytes) {
  standIn("echo run >> '{out}runs'\ncat >> '{out}job'\necho '--' >> '{out}job'\n");
  SpoolerPrinter printer;
  printer.endJob(nobody);  // no job yet: nothing starts
  EXPECT_FALSE(folder.exists("runs"));
  printer.send("", nobody);
  EXPECT_FALSE(folder.exists("runs"));
  printer.send("one", nobody);
  printer.endLine(nobody);
  printer.send("two", nobody);
  printer.endLine(nobody);
  printer.endJob(nobody);
  printer.endJob(nobody);
  printer.endLine(nobody);  // a line end alone is a job too
  printer.endJob(nobody);
  EXPECT_EQ(file("runs"), "run\nrun\n");
  EXPECT_EQ(file("job"), "one\r\ntwo\r\n--\n\r\n--\n");
}

TEST_F(SpoolerTest, EachJobHasTheTitleGivenAndTheOptionsAsWordsWithoutAShell) {
  standIn("printf '[%s]' \"$@\" >> '{out}args'\necho >> '{out}args'\ncat > /dev/null\n");
  folder.write("glob-bait", "");
  struct Case {
    const char* name;
    const char* options;  // nullptr: TANVEL_LP_OPTIONS unset
    const char* words;
  };
  const std::string defaults = "[-o][cpi=13][-o][lpi=8][-o][page-left=36][-o][page-right=36][-o][page-top=36]"
                               "[-o][page-bottom=36]";
  for (const Case& c : {Case{"unset: the defaults", nullptr, ""},
                        Case{"empty: the defaults", "", ""},
                        Case{"the user's words after them, split at blanks only",
                             "  -d PDF\t-o media=A4\n* $(touch hacked) '-o x' ",
                             "[-d][PDF][-o][media=A4][*][$(touch][hacked)]['-o][x']"},
                        Case{"an option named again comes last, where lp takes it", "-o page-left=72",
                             "[-o][page-left=72]"}}) {
    SCOPED_TRACE(c.name);
    if (c.options) {
      ::setenv("TANVEL_LP_OPTIONS", c.options, 1);
    } else {
      ::unsetenv("TANVEL_LP_OPTIONS");
    }
    ::unlink((out + "args").c_str());
    SpoolerPrinter printer;
    printer.titleJobs("Blue van \x81" "ber\x1b[2J\x01");
    printer.send("x", nobody);
    printer.endJob(nobody);
    EXPECT_EQ(file("args"), std::string("[-s][-t][Blue van \u00FCber\u2190[2J\u263A]") + defaults + c.words + "\n");
  }
  EXPECT_FALSE(folder.exists("hacked"));
}

TEST_F(SpoolerTest, NoLpThatCanBeStartedIsDeviceUnavailable) {
  {
    SCOPED_TRACE("no lp on PATH");
    SpoolerPrinter printer;
    Failure failure = failureOf([&] { printer.send("x", nobody); });
    EXPECT_EQ(failure.code, 68);
    EXPECT_EQ(failure.detail, "printing failed: cannot run lp: No such file or directory");
    printer.endJob(nobody);
  }
  {
    SCOPED_TRACE("an lp that is not executable");
    standIn("cat > /dev/null\n", 0644);
    SpoolerPrinter printer;
    EXPECT_FAILURE(68, printer.send("x", nobody));
  }
  {
    SCOPED_TRACE("a folder named lp");
    ASSERT_EQ(::unlink((bin + "/lp").c_str()), 0);
    ASSERT_EQ(::mkdir((bin + "/lp").c_str(), 0755), 0);
    SpoolerPrinter printer;
    EXPECT_FAILURE(68, printer.endLine(nobody));
  }
}

TEST_F(SpoolerTest, ASpoolerThatFailsIsDeviceFaultWithItsLastWordsAsTheDetail) {
  struct Case {
    const char* name;
    const char* body;
    const char* detail;
  };
  for (const Case& c : {
           Case{"its message", "cat > /dev/null\necho 'lp: Error - no default destination available.' >&2\nexit 1\n",
                "printing failed: lp: Error - no default destination available."},
           Case{"the last line said, on either output",
                "cat > /dev/null\necho 'lp: first' >&2\nprintf 'lp: second\\r\\n\\n  \\n'\nexit 1\n",
                "printing failed: lp: second"},
           Case{"a message without a line end, before reading",
                "printf 'lp: Error - The printer or class does not exist.' >&2\nexit 1\n",
                "printing failed: lp: Error - The printer or class does not exist."},
           Case{"terminal codes made harmless",
                "cat > /dev/null\nprintf 'lp: \\033]0;owned\\007 \\302\\233 ok\\n' >&2\nexit 1\n",
                "printing failed: lp: ?]0;owned? ? ok"},
           Case{"silent, status 1", "cat > /dev/null\nexit 1\n", "printing failed: lp ended with status 1"},
           Case{"killed", "cat > /dev/null\nkill -9 $$\n", "printing failed: lp was ended by signal 9 (Killed)"},
       }) {
    SCOPED_TRACE(c.name);
    standIn(c.body);
    SpoolerPrinter printer;
    // An lp that ends before it reads shows at a send as often as at the end.
    Failure failure = failureOf([&] {
      printer.send("a line", nobody);
      printer.endLine(nobody);
      printer.endJob(nobody);
    });
    EXPECT_EQ(failure.code, 25);
    EXPECT_EQ(failure.detail, c.detail);
    expectReaped();
  }
}

TEST_F(SpoolerTest, ASpoolerThatSaysMuchBeforeReadingStillGetsTheWholeJob) {
  // More than a pipe holds: a spooler whose words were not read would never read the job.
  standIn("head -c 300000 /dev/zero | tr '\\0' w >&2\necho >&2\ncat > '{out}job'\n");
  SpoolerPrinter printer;
  std::string line(78, 'j');
  for (int i = 0; i < 2000; ++i) {
    printer.send(line, nobody);
    printer.endLine(nobody);
  }
  printer.endJob(nobody);
  EXPECT_EQ(file("job").size(), 2000u * 80);
}

TEST_F(SpoolerTest, ASpoolerThatClosesItsInputIsDeviceFaultAndSigpipeIsHarmless) {
  // It takes the first line before it closes its input, so the first send always lands.
  standIn("read -r line\nexec 0<&-\n: > '{out}closed'\n");
  struct sigaction before {};
  ::sigaction(SIGPIPE, nullptr, &before);
  SpoolerPrinter printer;
  printer.send("first", nobody);
  printer.endLine(nobody);
  for (int i = 0; i < 500 && !folder.exists("closed"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(folder.exists("closed"));
  Failure failure = failureOf([&] { printer.send("second", nobody); });
  EXPECT_EQ(failure.code, 25);
  EXPECT_EQ(failure.detail, "printing failed: lp stopped reading the job");
  struct sigaction after {};
  ::sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler) << "SIGPIPE's disposition was not put back";
}

// A spooler that hangs: it writes its pid and starts a helper of its own that outlives it
// unless its whole group is ended.
const char* const neverEnds = "echo $$ > '{out}pid'\ncat > '{out}job'\nsleep 100 & echo $! > '{out}helper'\nwait\n";
const char* const neverReads = "echo $$ > '{out}pid'\nsleep 100 & echo $! > '{out}helper'\nwait\n";

struct HangCase {
  const char* name;
  bool takesJob;  // the never-ending spooler, else the one that never reads
  int stopAt;     // the look with the space bar, 0: none
  int signalAt;   // the look with the signal, 0: none
  int signal;
  int stallMs;
  const char* detail;  // nullptr: the signal passes through
};

TEST_F(SpoolerTest, AHangingSpoolerIsEndedAtTheSpaceBarASignalOrTheBound) {
  const std::string job(1 << 20, 'x');  // far more than a pipe holds
  const HangCase cases[] = {
      {"never ends, space bar", true, 3, 0, 0, 60000, "printing stopped with the space bar: lp had not finished"},
      {"never ends, SIGTERM", true, 0, 3, SIGTERM, 60000, nullptr},
      {"never ends, nobody there", true, 0, 0, 0, 300,
       "printing failed: lp had not finished 0.3 s after it had the whole job"},
      {"never reads, space bar", false, 3, 0, 0, 60000,
       "printing stopped with the space bar: lp was not taking the job"},
      {"never reads, SIGHUP", false, 0, 3, SIGHUP, 60000, nullptr},
      {"never reads, nobody there", false, 0, 0, 0, 300, "printing failed: lp took nothing of the job for 0.3 s"},
  };
  for (const HangCase& c : cases) {
    SCOPED_TRACE(c.name);
    standIn(c.takesJob ? neverEnds : neverReads);
    ::unlink((out + "helper").c_str());
    User user(c.stopAt, c.signalAt, c.signal);
    SpoolerPrinter printer({.stallMs = c.stallMs, .leftOpenMs = 3000});
    const auto started = Clock::now();
    auto print = [&] {
      if (c.takesJob) {
        printer.send("the whole job", user);
        printer.endLine(user);
        printer.endJob(user);
      } else {
        printer.send(job, user);
      }
    };
    if (c.detail) {
      Failure failure = failureOf(print);
      EXPECT_EQ(failure.code, 25);
      EXPECT_EQ(failure.detail, c.detail);
    } else {
      try {
        print();
        ADD_FAILURE() << "the signal did not end the wait";
      } catch (const TerminalClosed& closed) {
        EXPECT_EQ(closed.signal, c.signal);
      }
    }
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    if (c.stopAt != 0) {
      EXPECT_EQ(user.looks, c.stopAt);
    }
    EXPECT_TRUE(gone(written("pid"))) << "lp still runs";
    EXPECT_TRUE(gone(written("helper"))) << "what lp started still runs";
    expectReaped();
  }
}

TEST_F(SpoolerTest, AJobLeftOpenIsHandedOverWhenTheProgramEnds) {
  standIn("cat > '{out}job'\n");
  {
    SpoolerPrinter printer;
    printer.send("   1 03-07-85  12346 Oil", nobody);
  }
  EXPECT_EQ(file("job"), "   1 03-07-85  12346 Oil");
  expectReaped();
}

TEST_F(SpoolerTest, AJobLeftOpenWithASpoolerThatNeverEndsEndsItWithinTheBound) {
  standIn(neverEnds);
  const auto started = Clock::now();
  {
    SpoolerPrinter printer({.stallMs = 60000, .leftOpenMs = 300});
    printer.send("   1 03-07-85  12346 Oil", nobody);
  }
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
  EXPECT_EQ(file("job"), "   1 03-07-85  12346 Oil");
  EXPECT_TRUE(gone(written("pid")));
  EXPECT_TRUE(gone(written("helper")));
  expectReaped();
}

TEST_F(SpoolerTest, InterruptedAndShortWritesLoseNothing) {
  standIn("cat > '{out}job'\n");
  SysOverride sys;
  // Interrupted first, then three bytes at a time, as a busy pipe may take them.
  sys.interrupt(SysCall::write);
  sys.next().write = [](int fd, const void* buf, size_t count) {
    return sys::realCalls().write(fd, buf, count < 3 ? count : 3);
  };
  SpoolerPrinter printer;
  printer.send("Oil change", nobody);
  printer.endLine(nobody);
  printer.endJob(nobody);
  EXPECT_EQ(file("job"), "Oil change\r\n");
  EXPECT_GT(sys.count(SysCall::write), 4);
}

TEST_F(SpoolerTest, ABrokenPipeIsDeviceFaultAndLpIsReaped) {
  standIn("cat > /dev/null\n");
  SysOverride sys;
  sys.failFrom(SysCall::write, EPIPE);
  {
    SpoolerPrinter printer;
    EXPECT_FAILURE(25, printer.send("x", nobody));
    expectReaped();
  }
}

}  // namespace
}  // namespace tanvel::test
