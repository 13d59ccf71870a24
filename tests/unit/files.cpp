// The data files' opens, reads, writes and replace through the seam.
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/FolderEntries.h"
#include "support/Expect.h"
#include "support/Folders.h"
#include "support/SysOverride.h"

namespace tanvel {
namespace {

using test::SysCall;
using test::SysOverride;
using test::TempFolder;

TEST(Files, ErrnoMapsToFailureCodes) {
  struct Case {
    int error, code;
  } cases[] = {{ENOENT, 53}, {ENOSPC, 61}, {EDQUOT, 61}, {EROFS, 70}, {EACCES, 70}, {EPERM, 70},
               {EIO, 72},    {EMFILE, 67}, {ENFILE, 67}, {ENAMETOOLONG, 64}, {EISDIR, 64},
               {ENXIO, 71},  {EINVAL, 57}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(failureCodeForErrno(c.error), c.code);
  }
}

TEST(Files, NamesAreFoundWithoutRegardToCaseExactNameFirst) {
  TempFolder folder;
  EXPECT_EQ(resolveName("TANLIST.DAT"), "TANLIST.DAT");
  folder.write("tanlist.dat", "x");
  EXPECT_EQ(resolveName("TANLIST.DAT"), "tanlist.dat");
  folder.write("TANLIST.DAT", "y");
  EXPECT_EQ(resolveName("TANLIST.DAT"), "TANLIST.DAT");
  EXPECT_EQ(resolveName("Tanlist.Dat"), "TANLIST.DAT");  // sorted: upper case first
}

TEST(Files, PatternMatchesExactlyOneCharacterForTheQuestionMark) {
  TempFolder folder;
  for (const char* name : {"TNVL1.DAT", "tnvl2.dat", "TNVL10.DAT", "TNVL.DAT", "TNVLx.DAT", "TNVL1.DATA", "XTNVL1.DAT"}) {
    folder.write(name, "");
  }
  EXPECT_EQ(namesMatching("TNVL?.DAT"), (std::vector<std::string>{"TNVL1.DAT", "TNVLx.DAT", "tnvl2.dat"}));
  deleteNames(namesMatching("TNVL?.DAT"), "test");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"TNVL.DAT", "TNVL1.DATA", "TNVL10.DAT", "XTNVL1.DAT"}));
  EXPECT_EQ(namesMatching("tnvl10.dat"), std::vector<std::string>{"TNVL10.DAT"}) << "a name without ? is every case variant";
  SysOverride sys;
  sys.failFrom(SysCall::unlink, EACCES);
  EXPECT_FAILURE(70, deleteNames({"TNVL.DAT"}, "test"));
}

TEST(Files, TheFolderOfAPath) {
  const struct {
    std::string path, folder;
  } cases[] = {
      {"units.txt", "."}, {"/units.txt", "/"}, {"a/b", "a"}, {"/x/y/z", "/x/y"}, {"../a", ".."}, {"a/", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
}

TEST(Files, BlockFileReadsZeroPastTheEndAndWritesWhole) {
  TempFolder folder;
  folder.write("R.DAT", std::string(200, 'a'));  // not a multiple of 128
  BlockFile file;
  file.open("r.dat", "test");
  EXPECT_EQ(file.name(), "R.DAT");
  std::uint8_t buf[128];
  file.read(128, buf, 128, "test");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 72), std::string(72, 'a'));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf) + 72, 56), std::string(56, '\0'));
  file.read(1 << 20, buf, 128, "test");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 128), std::string(128, '\0'));
  std::uint8_t block[128];
  std::fill(std::begin(block), std::end(block), 'b');
  file.write(3 * 128, block, 128, "test");
  file.close();
  EXPECT_EQ(folder.read("R.DAT"), std::string(200, 'a') + std::string(184, '\0') + std::string(128, 'b'));
  BlockFile created;
  created.open("NEW.DAT", "test");
  EXPECT_TRUE(folder.exists("NEW.DAT"));
  EXPECT_EQ(folder.read("NEW.DAT"), "");
}

TEST(Files, BlockFileFailuresCarryTheirCodes) {
  TempFolder folder;
  BlockFile file;
  file.open("F.DAT", "test");
  std::uint8_t buf[128] = {};
  SysOverride sys;
  sys.failFrom(SysCall::pwrite, ENOSPC);
  EXPECT_FAILURE(61, file.write(0, buf, 128, "test"));
  sys.clearFailures().failFrom(SysCall::pwrite, EROFS);
  EXPECT_FAILURE(70, file.write(0, buf, 128, "test"));
  sys.failFrom(SysCall::pread, EIO);
  EXPECT_FAILURE(72, file.read(0, buf, 128, "test"));
  sys.failFrom(SysCall::open, EACCES);
  BlockFile other;
  EXPECT_FAILURE(70, other.open("G.DAT", "test"));
  EXPECT_FALSE(other.isOpen());
  file.close();
  EXPECT_FAILURE(52, file.read(0, buf, 128, "test"));
}

TEST(Files, ReplaceFileReplacesTheFileFoundWithoutRegardToCase) {
  TempFolder folder;
  folder.write("TANSTRG.DAT", "old");
  replaceFile("tanstrg.dat", "new", "test");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"TANSTRG.DAT"});
  EXPECT_EQ(folder.read("TANSTRG.DAT"), "new");
  EXPECT_FAILURE(53, readWholeFile("missing.dat", "test"));
  ::chmod("TANSTRG.DAT", 0640);
  replaceFile("TANSTRG.DAT", "newer", "test");
  struct stat st {};
  ASSERT_EQ(::stat("TANSTRG.DAT", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  if (::geteuid() != 0) {  // root may write any file
    ::chmod("TANSTRG.DAT", 0444);
    EXPECT_FAILURE(70, replaceFile("TANSTRG.DAT", "refused", "test"));
    EXPECT_EQ(folder.read("TANSTRG.DAT"), "newer");
  }
  EXPECT_EQ(readWholeFile("Tanstrg.Dat", "test"), "newer");
}

// A signal that arrives during a call makes it fail with EINTR. Every loop over a
// file's bytes, and each call that is tried again, must go on as if nothing happened.
TEST(Files, EveryRetryLoopSurvivesAnInterruptedCall) {
  const std::string old(256, 'a');
  const std::uint8_t block[128] = {'b', 'b', 'b'};
  // The first write takes part of the bytes, the next finds the disk full.
  auto cutShort = [](SysOverride& sys) {
    sys.next().pwrite = [](int fd, const void* buf, size_t count, off_t offset) {
      return sys::realCalls().pwrite(fd, buf, count / 2 + 1, offset);
    };
    sys.fail(SysCall::pwrite, ENOSPC, 2);
  };
  struct Case {
    const char* name;
    SysCall call;
    int nth;
    std::function<void(SysOverride&)> prepare;
    std::function<void()> run;
    std::string expected;  // F.DAT afterwards
  } cases[] = {
      {"a block read", SysCall::pread, 1, nullptr,
       [&] {
         BlockFile file;
         file.open("F.DAT", "test");
         std::uint8_t buf[128];
         file.read(128, buf, 128, "test");
         EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 128), old.substr(128));
       },
       old},
      {"a block write", SysCall::pwrite, 1, nullptr,
       [&] {
         BlockFile file;
         file.open("F.DAT", "test");
         file.write(0, block, 128, "test");
       },
       std::string(reinterpret_cast<const char*>(block), 128) + old.substr(128)},
      {"the undo of a write cut short inside the file", SysCall::pwrite, 3,
       cutShort,
       [&] {
         BlockFile file;
         file.open("F.DAT", "test");
         EXPECT_FAILURE(61, file.write(64, block, 128, "test"));
       },
       old},
      {"the cut back of a write cut short past the end", SysCall::ftruncate, 1,
       cutShort,
       [&] {
         BlockFile file;
         file.open("F.DAT", "test");
         EXPECT_FAILURE(61, file.write(256, block, 128, "test"));
       },
       old},
      {"a whole-file read", SysCall::pread, 1, nullptr, [&] { EXPECT_EQ(readWholeFile("F.DAT", "test"), old); },
       old},
      {"a file replaced", SysCall::write, 1, nullptr, [&] { replaceFile("F.DAT", "new", "test"); }, "new"},
      {"an output replaced", SysCall::write, 1, nullptr, [&] { writeFileAt("F.DAT", "new", "test"); }, "new"},
      {"an input read", SysCall::read, 1, nullptr,
       [&] { EXPECT_EQ(readWholeFile("F.DAT", "test", FileAt::path), old); }, old},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.write("F.DAT", old);
    SysOverride sys;
    if (c.prepare) c.prepare(sys);
    sys.interrupt(c.call, c.nth);
    c.run();
    EXPECT_GT(sys.count(c.call), c.nth) << "the interrupted call was not tried again";
    EXPECT_EQ(folder.read("F.DAT"), c.expected);
  }
}

// A folder outside the data folder, for the targets of links.
struct Elsewhere {
  std::string path;
  Elsewhere() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tanvel-elsewhere-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~Elsewhere() { std::filesystem::remove_all(path); }
  std::string read(const std::string& name) const { return readBytes(path + "/" + name); }
  static std::string readBytes(const std::string& file) {
    std::string bytes;
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    char buf[512];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(n));
    if (fd >= 0) ::close(fd);
    return bytes;
  }
};

void expectFailure(const std::function<void()>& action, int code, std::string_view detailPart) {
  try {
    action();
    ADD_FAILURE() << "expected failure " << code;
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, code);
    EXPECT_NE(failure.detail.find(detailPart), std::string::npos) << failure.detail;
  }
}

void openBlockFile(std::string_view name) {
  BlockFile file;
  file.open(name, "test");
}

void writeOneBlock() {
  BlockFile file;
  file.open("F.DAT", "test");
  const std::uint8_t block[128] = {};
  file.write(0, block, 128, "test");
}

// The user's own link is followed as it always was; a link to nothing is not made into
// a file anywhere; someone else's link is refused for writing (but may still be read).
TEST(Files, LinksAreWrittenThroughOnlyWhenTheUserOwnsThemAndNeverMakeFiles) {
  TempFolder folder;
  Elsewhere elsewhere;
  folder.write("tanstrg.dat", "presets");
  const std::string target = elsewhere.path + "/TNVL1.DAT";
  {
    std::FILE* f = std::fopen(target.c_str(), "w");
    std::fputs("old records", f);
    std::fclose(f);
  }
  ASSERT_EQ(::symlink(target.c_str(), "TNVL1.DAT"), 0);
  {
    BlockFile own;
    own.open("TNVL1.DAT", "test");
    const std::uint8_t bytes[3] = {'n', 'e', 'w'};
    own.write(0, bytes, 3, "test");
  }
  EXPECT_EQ(elsewhere.read("TNVL1.DAT"), "new records");

  ASSERT_EQ(::symlink((elsewhere.path + "/nothing").c_str(), "TNVL2.DAT"), 0);
  expectFailure([] { openBlockFile("TNVL2.DAT"); }, 53, "TNVL2.DAT is a symbolic link to a file that does not exist");
  EXPECT_FALSE(std::filesystem::exists(elsewhere.path + "/nothing"));

  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  ASSERT_EQ(::lchown("TNVL1.DAT", 65534, 65534), 0);
  expectFailure([] { openBlockFile("TNVL1.DAT"); }, 70, "TNVL1.DAT is a symbolic link that belongs to another user");
  EXPECT_EQ(elsewhere.read("TNVL1.DAT"), "new records");
  EXPECT_EQ(readWholeFile("TNVL1.DAT", "test"), "new records");
  ASSERT_EQ(::rename("TNVL1.DAT", "tanstrg.dat"), 0);
  expectFailure([] { replaceFile("tanstrg.dat", "x", "test"); }, 70, "belongs to another user");
  EXPECT_EQ(elsewhere.read("TNVL1.DAT"), "new records");
}

// A link of the user's own that leads on through someone else's (planted in a shared
// folder) is refused as that link alone would be: the file at the end is never replaced.
TEST(Files, AChainOfLinksIsFollowedOnlyWhileEachLinkIsTheUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  TempFolder folder;
  Elsewhere elsewhere;
  const std::string victim = elsewhere.path + "/victim", middle = elsewhere.path + "/middle";
  {
    std::FILE* f = std::fopen(victim.c_str(), "w");
    std::fputs("the victim's bytes", f);
    std::fclose(f);
  }
  ASSERT_EQ(::symlink(victim.c_str(), middle.c_str()), 0);
  ASSERT_EQ(::lchown(middle.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::symlink(middle.c_str(), "tanstrg.dat"), 0);
  expectFailure([] { replaceFile("tanstrg.dat", "x", "test"); }, 70, "belongs to another user");
  ASSERT_EQ(::symlink(middle.c_str(), "out.csv"), 0);
  expectFailure([] { writeFileAt("out.csv", "x", "test"); }, 70, "belongs to another user");
  EXPECT_EQ(elsewhere.read("victim"), "the victim's bytes");
}

// An output named by a path goes through the same replace as a data file: a name of its
// own that is created, never opened through a link planted there; the old file's mode
// kept; the user's own link followed to its file, which is replaced while the link
// stays. A device is written as it stands: /dev/null is never renamed over.
TEST(Files, AnOutputIsReplacedWholeAndNeverWrittenThroughAPlantedLink) {
  TempFolder folder;
  Elsewhere elsewhere;
  const std::string victim = elsewhere.path + "/victim";
  {
    std::FILE* f = std::fopen(victim.c_str(), "w");
    std::fputs("the victim's bytes", f);
    std::fclose(f);
  }
  const std::string out = elsewhere.path + "/out.csv";
  {
    std::FILE* f = std::fopen(out.c_str(), "w");
    std::fputs("old", f);
    std::fclose(f);
  }
  ::chmod(out.c_str(), 0640);
  static std::string target;
  static int planted;
  target = victim;
  planted = 0;
  {
    SysOverride sys;
    sys.next().open = [](const char* path, int flags, mode_t mode) {
      if ((flags & O_CREAT) != 0 && planted < 2) {
        ++planted;
        EXPECT_EQ(::symlink(target.c_str(), path), 0);
      }
      return sys::realCalls().open(path, flags, mode);
    };
    writeFileAt(out, "new", "test");
  }
  EXPECT_EQ(planted, 2);
  EXPECT_EQ(Elsewhere::readBytes(victim), "the victim's bytes");
  EXPECT_EQ(Elsewhere::readBytes(out), "new");
  struct stat st {};
  ASSERT_EQ(::lstat(out.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  ASSERT_EQ(::symlink(out.c_str(), "latest.csv"), 0);
  writeFileAt("latest.csv", "newer", "test");
  ASSERT_EQ(::lstat("latest.csv", &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Elsewhere::readBytes(out), "newer");

  writeFileAt("/dev/null", "swallowed", "test");
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  expectFailure([&] { writeFileAt(elsewhere.path, "x", "test"); }, 64, elsewhere.path + ": Is a directory");

  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  ASSERT_EQ(::lchown("latest.csv", 65534, 65534), 0);
  expectFailure([] { writeFileAt("latest.csv", "x", "test"); }, 70, "latest.csv is a symbolic link that belongs to another user");
  EXPECT_EQ(Elsewhere::readBytes(out), "newer");
}

// An input named on the command line may be a pipe, which has no offsets to read at.
TEST(Files, AnInputIsReadFromAPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "piped rows", 10), 10);
  ::close(fds[1]);
  EXPECT_EQ(readWholeFile("/dev/fd/" + std::to_string(fds[0]), "test", FileAt::path), "piped rows");
  ::close(fds[0]);
  expectFailure([] { readWholeFile("/nonexistent/in.csv", "test", FileAt::path); }, 53,
                "/nonexistent/in.csv: No such file or directory");
}

// A data file that is not a regular file is refused at once: a FIFO would block the
// open or the read for ever, /dev/null would swallow every record, /dev/zero would be
// read without end.
TEST(Files, OnlyRegularFilesAreOpened) {
  ::alarm(20);  // a FIFO that blocks ends the test program instead of hanging it
  struct Kind {
    const char* name;
    void (*make)(const char* path);
    const char* detail;
  } kinds[] = {
      {"a FIFO", [](const char* path) { ::mkfifo(path, 0600); }, "F.DAT is a FIFO, not a regular file"},
      // Opened for writing, the system itself refuses it: "F.DAT: Is a directory".
      {"a directory", [](const char* path) { ::mkdir(path, 0700); }, "a directory"},
      {"/dev/null", [](const char* path) { [[maybe_unused]] int r = ::symlink("/dev/null", path); },
       "F.DAT is a character device, not a regular file"},
      {"/dev/zero", [](const char* path) { [[maybe_unused]] int r = ::symlink("/dev/zero", path); },
       "F.DAT is a character device, not a regular file"},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    TempFolder folder;
    kind.make("F.DAT");
    const std::string detail = kind.detail;
    expectFailure([] { openBlockFile("F.DAT"); }, 64, detail);
    expectFailure([] { readWholeFile("F.DAT", "test"); }, 64, detail);
    expectFailure([] { FileReader reader("F.DAT", "test"); }, 64, detail);
  }
  ::alarm(0);
}

// A log kept for reference (a read-only file, or a file on a read-only disk) can be
// viewed; only a write is refused, and with the reason.
TEST(Files, AFileThatCannotBeWrittenIsOpenedForReading) {
  for (int error : {EACCES, EROFS, EPERM}) {
    SCOPED_TRACE(error);
    TempFolder folder;
    folder.write("R.DAT", std::string(128, 'r'));
    SysOverride sys;
    static int refusal;
    refusal = error;
    sys.next().open = [](const char* path, int flags, mode_t mode) {
      if ((flags & O_ACCMODE) != O_RDONLY) return errno = refusal, -1;
      return sys::realCalls().open(path, flags, mode);
    };
    BlockFile file;
    file.open("R.DAT", "test");
    EXPECT_TRUE(file.isOpen());
    EXPECT_FALSE(file.writable());
    std::uint8_t buf[128] = {};
    file.read(0, buf, 128, "test");
    EXPECT_EQ(buf[127], 'r');
    expectFailure([&] { file.write(0, buf, 128, "test"); }, 70,
                  std::string("R.DAT cannot be written: ") + std::strerror(error));
    EXPECT_EQ(sys.count(SysCall::pwrite), 0);
    // A file that is missing cannot be made on such a disk either.
    BlockFile missing;
    expectFailure([&] { missing.open("NEW.DAT", "test"); }, 70, "NEW.DAT: ");
  }
}

// What the error screen cannot say: the file and the system's own message.
TEST(Files, FailuresNameTheFileAndTheSystemError) {
  struct Case {
    const char* name;
    SysCall call;
    int error;
    std::function<void()> action;
    int code;
    const char* detail;
  } cases[] = {
      {"a full disk", SysCall::pwrite, ENOSPC,
       writeOneBlock,
       61, "F.DAT: No space left on device"},
      {"a file too large", SysCall::pwrite, EFBIG,
       writeOneBlock,
       61, "F.DAT: File too large"},
      {"a flush that fails", SysCall::fdatasync, EIO,
       writeOneBlock,
       72, "F.DAT: Input/output error"},
      {"an open refused", SysCall::open, EACCES, [] { openBlockFile("F.DAT"); }, 70, "F.DAT: Permission denied"},
      {"a name too long", SysCall::open, ENAMETOOLONG, [] { openBlockFile("F.DAT"); }, 64, "F.DAT: File name too long"},
      {"an unknown error", SysCall::pread, EOVERFLOW, [] { readWholeFile("F.DAT", "test"); }, 57,
       "F.DAT: Value too large for defined data type"},
      {"a missing file", SysCall::access, 0, [] { readWholeFile("NONE.DAT", "test"); }, 53,
       "NONE.DAT: No such file or directory"},
      {"a folder that cannot be read", SysCall::opendir, EACCES, [] { resolveName("F.DAT"); }, 70,
       "the data folder: Permission denied"},
      {"a delete refused", SysCall::unlink, EROFS, [] { deleteNames({"F.DAT"}, "test"); }, 70,
       "F.DAT: Read-only file system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    folder.write("F.DAT", std::string(128, 'f'));
    SysOverride sys;
    if (c.error != 0) sys.failFrom(c.call, c.error);
    expectFailure(c.action, c.code, c.detail);
  }
  // Written under a name that no longer shows the opened file.
  TempFolder folder;
  BlockFile file;
  file.open("F.DAT", "test");
  ::unlink("F.DAT");
  const std::uint8_t block[128] = {};
  expectFailure([&] { file.write(0, block, 128, "test"); }, 53,
                "F.DAT was removed or replaced by another program while TANVEL had it open");
}

}  // namespace
}  // namespace tanvel
