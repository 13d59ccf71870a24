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
#include <string>
#include <thread>

#include "platform/SpoolerPrinter.h"
#include "platform/Sys.h"
#include "support/Expect.h"
#include "support/Harness.h"

namespace tanvel::test {
namespace {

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

class SpoolerTest : public ::testing::Test {
 protected:
  TempFolder folder;
  // A folder name a shell would take apart, so only an argument vector finds lp in it.
  std::string bin = folder.path() + "/stand in $(touch hacked) ;x";
  std::string out = folder.path() + "/";
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";

  void SetUp() override {
    ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
    ::setenv("PATH", bin.c_str(), 1);
  }
  void TearDown() override { ::setenv("PATH", savedPath.c_str(), 1); }

  // An lp of our own, first and only on PATH; `{out}` in the body is this test's folder.
  void standIn(std::string body, mode_t mode = 0755) {
    for (std::size_t at; (at = body.find("{out}")) != std::string::npos;) body.replace(at, 5, out);
    folder.write("stand in $(touch hacked) ;x/lp", "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body);
    ASSERT_EQ(::chmod((bin + "/lp").c_str(), mode), 0);
  }
  std::string file(const std::string& name) {
    return folder.exists(name) ? folder.read(name) : "<missing " + name + ">";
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
    printer.send("VEHICLE MAINTANENCE LOG\r\n");
    printer.send("\xC9\xCD\xBB \"\xFB\x16 \xE1\x81\r\n");
    printer.endJob();
  }
  EXPECT_EQ(file("job"), "VEHICLE MAINTANENCE LOG\r\n\u2554\u2550\u2557 \"\u221A\x16 \u00DF\u00FC\r\n");
  EXPECT_EQ(file("args"), "-s\n");
  EXPECT_EQ(file("session"), "own\n") << "lp must not share the terminal's session";
  EXPECT_EQ(file("screen"), "");
  EXPECT_FALSE(folder.exists("hacked"));
}

TEST_F(SpoolerTest, EachJobIsOneRunOfLpStartedByItsFirstBytes) {
  standIn("echo run >> '{out}runs'\ncat >> '{out}job'\necho '--' >> '{out}job'\n");
  SpoolerPrinter printer;
  printer.endJob();  // no job yet: nothing starts
  EXPECT_FALSE(folder.exists("runs"));
  printer.send("");
  EXPECT_FALSE(folder.exists("runs"));
  printer.send("one\r\n");
  printer.send("two\r\n");
  printer.endJob();
  printer.endJob();
  printer.send("three\r\n");
  printer.endJob();
  EXPECT_EQ(file("runs"), "run\nrun\n");
  EXPECT_EQ(file("job"), "one\r\ntwo\r\n--\nthree\r\n--\n");
}

TEST_F(SpoolerTest, NoLpThatCanBeStartedIsDeviceUnavailable) {
  {
    SCOPED_TRACE("no lp on PATH");
    SpoolerPrinter printer;
    EXPECT_FAILURE(68, printer.send("x"));
    printer.endJob();
  }
  {
    SCOPED_TRACE("an lp that is not executable");
    standIn("cat > /dev/null\n", 0644);
    SpoolerPrinter printer;
    EXPECT_FAILURE(68, printer.send("x"));
  }
}

TEST_F(SpoolerTest, ASpoolerThatFailsIsDeviceFault) {
  struct Case {
    const char* name;
    const char* body;
  };
  for (const Case& c : {Case{"exit status 1", "cat > /dev/null\nexit 1\n"},
                        Case{"killed", "cat > /dev/null\nkill -9 $$\n"}}) {
    SCOPED_TRACE(c.name);
    standIn(c.body);
    SpoolerPrinter printer;
    printer.send("a line\r\n");
    EXPECT_FAILURE(25, printer.endJob());
  }
}

TEST_F(SpoolerTest, ASpoolerThatClosesItsInputIsDeviceFaultAndSigpipeIsHarmless) {
  // It takes the first line before it closes its input, so the first send always lands.
  standIn("read -r line\nexec 0<&-\n: > '{out}closed'\n");
  struct sigaction before {};
  ::sigaction(SIGPIPE, nullptr, &before);
  SpoolerPrinter printer;
  printer.send("first\r\n");
  for (int i = 0; i < 500 && !folder.exists("closed"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(folder.exists("closed"));
  EXPECT_FAILURE(25, printer.send("second\r\n"));
  struct sigaction after {};
  ::sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler) << "SIGPIPE's disposition was not put back";
}

ssize_t (*realWrite)(int, const void*, size_t) = nullptr;
int writeCalls = 0;

// Interrupted first, then three bytes at a time, as a busy pipe may take them.
ssize_t shortWrites(int fd, const void* buf, size_t count) {
  if (writeCalls++ == 0) {
    errno = EINTR;
    return -1;
  }
  return realWrite(fd, buf, count < 3 ? count : 3);
}

ssize_t brokenPipe(int, const void*, size_t) {
  errno = EPIPE;
  return -1;
}

class SpoolerWriteTest : public SpoolerTest {
 protected:
  void TearDown() override {
    sys::calls().write = sys::realCalls().write;
    SpoolerTest::TearDown();
  }
};

TEST_F(SpoolerWriteTest, InterruptedAndShortWritesLoseNothing) {
  standIn("cat > '{out}job'\n");
  realWrite = sys::realCalls().write;
  writeCalls = 0;
  sys::calls().write = shortWrites;
  SpoolerPrinter printer;
  printer.send("Oil change\r\n");
  printer.endJob();
  EXPECT_EQ(file("job"), "Oil change\r\n");
  EXPECT_GT(writeCalls, 4);
}

TEST_F(SpoolerWriteTest, ABrokenPipeIsDeviceFaultAndLpIsReaped) {
  standIn("cat > /dev/null\n");
  sys::calls().write = brokenPipe;
  {
    SpoolerPrinter printer;
    EXPECT_FAILURE(25, printer.send("x"));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
}

TEST_F(SpoolerTest, AJobLeftOpenIsHandedOverWhenTheProgramEnds) {
  standIn("cat > '{out}job'\n");
  {
    SpoolerPrinter printer;
    printer.send("   1 03-07-85  12346 Oil");
  }
  EXPECT_EQ(file("job"), "   1 03-07-85  12346 Oil");
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "lp was left unreaped";
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace tanvel::test
