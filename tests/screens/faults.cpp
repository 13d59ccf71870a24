// Faults the program must survive without losing what is on disk: a full disk, a
// write-protected one, and data files removed, replaced or truncated by someone else
// while the program keeps them open. Each run starts from the same data folder and
// compares every file in it, byte for byte, with what it held before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "support/Harness.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

void writeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Puts a new file in place of the old one under its name, as an editor or a copy
// program that writes a new file and renames it does.
void replaceBehindTheBack(const std::string& name, std::string_view bytes) {
  writeFile(name + ".tmp", bytes);
  ASSERT_EQ(std::rename((name + ".tmp").c_str(), name.c_str()), 0);
}

// Writes that fail as a full or write-protected disk makes them fail, put in place for
// one scope by a SysOverride.
struct Injected {
  static inline int error = 0;
  static inline std::int64_t room = 0;  // bytes a file system with little room can still take
  static inline ino_t inode = 0;        // the one file whose writes fail
  static inline std::string target;     // part of the names that cannot be opened for writing

  static ssize_t pwriteFailsOnOneFile(int fd, const void* buf, size_t count, off_t offset) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_ino == inode) return errno = error, -1;
    return sys::realCalls().pwrite(fd, buf, count, offset);
  }
  static int openForWritingFails(const char* path, int flags, mode_t mode) {
    if ((flags & O_ACCMODE) != O_RDONLY && std::strstr(path, target.c_str()) != nullptr) {
      return errno = error, -1;
    }
    return sys::realCalls().open(path, flags, mode);
  }

  // A disk with `room` bytes left. Writes inside a file's length go through, as the
  // blocks are there already; a write that makes a file longer takes what room is left,
  // returns the short count, and the next write fails with ENOSPC.
  static ssize_t pwriteLittleRoom(int fd, const void* buf, size_t count, off_t offset) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    const off_t end = offset + static_cast<off_t>(count);
    const off_t limit = st.st_size + room;
    if (end <= st.st_size) return sys::realCalls().pwrite(fd, buf, count, offset);
    if (offset >= limit) return errno = ENOSPC, -1;
    const auto n = static_cast<size_t>(std::min(end, limit) - offset);
    room -= std::min(end, limit) - std::max(offset, st.st_size);
    return sys::realCalls().pwrite(fd, buf, n, offset);
  }
  static ssize_t writeLittleRoom(int fd, const void* buf, size_t count) {
    if (room <= 0) return errno = ENOSPC, -1;
    const auto n = static_cast<size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), room));
    room -= static_cast<std::int64_t>(n);
    return sys::realCalls().write(fd, buf, n);
  }

  static void everyWriteFails(SysOverride& sys, int e) {
    sys.failFrom(SysCall::pwrite, e).failFrom(SysCall::write, e);
  }
  static void littleRoom(SysOverride& sys, std::int64_t bytes) {
    room = bytes;
    sys.next().pwrite = pwriteLittleRoom;
    sys.next().write = writeLittleRoom;
  }
};

const std::string blueVan = slotBytes(1, "Blue van", "03-07-1985");
const std::string redCar = slotBytes(2, "Red car", "new log");
const std::string greenTruck = slotBytes(3, "Green truck", "new log");
// Three slots: 204 bytes in two blocks, so the fourth slot straddles the end of the file.
const std::string directory = directoryFile({blueVan, redCar, greenTruck});
const std::string blueVanRecords =
    recordBytes(12000, "03-07-85", "Oil change", 19.95f) + recordBytes(12500, "04-01-85", "Tires", 45.5f);
const std::string redCarRecords = recordBytes(800, "01-02-86", "Brakes", 120);
const std::string presets = presetsFile({"Oil change", "Oil filter", "", "", "", "", "", "", "", "Tires"});

const std::string today = "01-02-2026";
const std::string addition = "AOil change\r13000\r05-02-85\r19.95\r";
const std::string addedRecord = recordBytes(13000, "05-02-85", "Oil change", 19.95f);

std::string errorRow(int code) {
  return "The following error ( # " + std::to_string(code) + "  ) has occured. Please notify system manager...";
}

void writeDataFiles() {
  writeFile("TANLIST.DAT", directory);
  writeFile("TNVL1.DAT", blueVanRecords);
  writeFile("TNVL2.DAT", redCarRecords);
  writeFile("tanstrg.dat", presets);
}

// The program on the data folder, started and run with the keys after the notice.
struct Program {
  AppRun app;
  explicit Program(std::string_view keys) {
    app.terminal.date = {2026, 1, 2};
    app.terminal.type(passNotice).type(keys);
  }
  Program& then(std::function<void()> action, std::string_view keys) {
    app.terminal.then(std::move(action)).type(keys);
    return *this;
  }
  AppRun& go() {
    app.run();
    return app;
  }
};

void expectErrorScreen(const AppRun& app, int code, const std::string& message) {
  EXPECT_EQ(app.status, exitErrorScreen) << app.snapshot();
  EXPECT_EQ(app.row(1).substr(0, 74), errorRow(code)) << app.snapshot();
  EXPECT_EQ(app.row(3).substr(0, message.size()), message) << app.snapshot();
  EXPECT_FALSE(app.session.directory.isOpen());
  EXPECT_FALSE(app.session.records.isOpen());
}

// ---- a full disk

struct Action {
  const char* name;
  std::string keys;
  const char* where;  // the operation the error screen names
};

// Writes that need new room: each ends in the error screen and every file stays as it
// was, also when the disk takes part of the bytes before it is full.
TEST(DiskFull, AWriteThatNeedsRoomEndsInTheErrorScreenAndLeavesEveryFileAsItWas) {
  const Action actions[] = {
      {"a record added", "M1\r" + addition, "writeRecord"},
      {"a record edited past the end of the file", "M1\rE5\rS50\r", "writeRecord"},
      {"a log added into a slot past the end of the directory", "AGrey bus\r", "writeSlot"},
      {"a preset changed", "M1\rU6\r1\rNew oil\r", "savePresets"},
  };
  struct Disk {
    const char* name;
    void (*inject)(SysOverride&);
  } disks[] = {
      {"every write fails", [](SysOverride& sys) { Injected::everyWriteFails(sys, ENOSPC); }},
      {"no room left", [](SysOverride& sys) { Injected::littleRoom(sys, 0); }},
      {"room for 50 bytes", [](SysOverride& sys) { Injected::littleRoom(sys, 50); }},
  };
  for (const Action& action : actions) {
    for (const Disk& disk : disks) {
      SCOPED_TRACE(std::string(action.name) + ", " + disk.name);
      TempFolder folder;
      writeDataFiles();
      const Files before = filesIn(folder.path());
      Program run(action.keys);
      {
        SysOverride sys;
        disk.inject(sys);
        run.go();
      }
      expectErrorScreen(run.app, 61, std::string("Disk full in ") + action.where);
      EXPECT_EQ(filesIn(folder.path()), before);
    }
  }
}

// Writes into blocks a file already has need no room on a real disk; only a disk that
// fails every write stops them, and then no slot or record is changed either. The
// deletions have removed their record files by then: they go before the slots that
// name them, so that no records are ever left under a blanked slot.
TEST(DiskFull, WritesInPlaceFailOnlyWhenEveryWriteFails) {
  // The action's fields stand inline: GCC 12 at -O2 warns falsely (-Wmaybe-uninitialized)
  // about the string of an Action nested in this table.
  const struct {
    const char* name;
    const char* keys;
    const char* where;
    std::vector<std::string> deleted;
  } cases[] = {
      {"a record edited in place", "M1\rE2\rS50\rN", "writeRecord", {}},
      {"a log deleted", "D2\rY", "writeSlot", {"TNVL2.DAT"}},
      {"the directory erased", "IC", "writeSlot", {"TNVL1.DAT", "TNVL2.DAT"}},
  };
  for (const auto& action : cases) {
    SCOPED_TRACE(action.name);
    TempFolder folder;
    writeDataFiles();
    Files expected = filesIn(folder.path());
    for (const std::string& name : action.deleted) expected.erase(name);
    Program run(action.keys);
    {
      SysOverride sys;
      Injected::everyWriteFails(sys, ENOSPC);
      run.go();
    }
    expectErrorScreen(run.app, 61, std::string("Disk full in ") + action.where);
    EXPECT_EQ(filesIn(folder.path()), expected);
  }

  TempFolder folder;
  writeDataFiles();
  Program run("M1\rE2\rS50\rN");
  {
    SysOverride sys;
    Injected::littleRoom(sys, 0);
    run.go();
  }
  EXPECT_TRUE(run.app.scriptEnded) << run.app.snapshot();
  Files after = filesIn(folder.path());
  EXPECT_EQ(after["TNVL1.DAT"], blueVanRecords.substr(0, 128) + recordBytes(12500, "04-01-85", "Tires", 50));
  EXPECT_EQ(after["TANLIST.DAT"], directoryFile({stamped(blueVan, today), redCar, greenTruck}));
}

// The record is written before the stamp; when only the stamp fails the record stays
// whole and the directory keeps its old slot.
TEST(DiskFull, TheStampFailingAfterAnAdditionKeepsTheRecordAndTheOldSlot) {
  TempFolder folder;
  writeDataFiles();
  struct stat st {};
  ASSERT_EQ(::stat("TANLIST.DAT", &st), 0);
  Program run("M1\r" + addition);
  {
    SysOverride sys;
    Injected::error = ENOSPC;
    Injected::inode = st.st_ino;
    sys.next().pwrite = Injected::pwriteFailsOnOneFile;
    run.go();
  }
  expectErrorScreen(run.app, 61, "Disk full in writeSlot");
  Files after = filesIn(folder.path());
  EXPECT_EQ(after["TNVL1.DAT"], blueVanRecords + addedRecord);
  EXPECT_EQ(after["TANLIST.DAT"], directory);
}

// The erase deletes the record files, then writes slot after slot; the disk fills at the
// first one past the end of the file. The slots before it are blank and the file is not
// left with half of the next one; the records were deleted first.
TEST(DiskFull, AnEraseCutShortLeavesWholeSlotsAndNoRecordFiles) {
  TempFolder folder;
  writeDataFiles();
  Program run("IC");
  {
    SysOverride sys;
    Injected::littleRoom(sys, 0);
    run.go();
  }
  expectErrorScreen(run.app, 61, "Disk full in writeSlot");
  Files after = filesIn(folder.path());
  EXPECT_EQ(after["TANLIST.DAT"], directoryFile({slotBytes(1, "", ""), slotBytes(2, "", ""), slotBytes(3, "", "")}));
  EXPECT_EQ(after.count("TNVL1.DAT") + after.count("TNVL2.DAT"), 0u);
}

// ---- a write-protected disk

// A file that cannot be opened for writing is opened for reading, so a log kept for
// reference can still be viewed; the first write ends in the error screen.
TEST(WriteProtected, WritingADataFileEndsInTheErrorScreenWithNothingChanged) {
  struct Case {
    const char* name;
    std::string keys;
    const char* target;  // the file that cannot be opened for writing; none: writes fail
    const char* where;
  } cases[] = {
      {"the directory cannot be opened for writing, a log added", "AGrey bus\r", "TANLIST.DAT", "writeSlot"},
      {"the directory cannot be opened for writing, a log deleted", "D1\rY", "TANLIST.DAT", "writeSlot"},
      {"the record file cannot be opened for writing, a record added", "M1\r" + addition, "TNVL1.DAT",
       "writeRecord"},
      {"the presets cannot be saved", "M1\rU6\r1\rNew oil\r", "tanstrg.dat", "savePresets"},
      {"a record cannot be written", "M1\r" + addition, nullptr, "writeRecord"},
      {"a slot cannot be written", "AGrey bus\r", nullptr, "writeSlot"},
  };
  for (int error : {EROFS, EACCES}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (error == EROFS ? ", EROFS" : ", EACCES"));
      TempFolder folder;
      writeDataFiles();
      const Files before = filesIn(folder.path());
      Program run(c.keys);
      {
        SysOverride sys;
        Injected::error = error;
        if (c.target != nullptr) {
          Injected::target = c.target;
          sys.next().open = Injected::openForWritingFails;
        } else {
          sys.failFrom(SysCall::pwrite, error);
        }
        run.go();
      }
      expectErrorScreen(run.app, 70, std::string("Disk Write Protect in ") + c.where);
      EXPECT_EQ(filesIn(folder.path()), before);
    }
  }
}

// ---- files changed behind the program's back

// A write into a file that is no longer the one of its name would be lost when the file
// is closed; the program reports the file as not found instead and writes nothing.
TEST(BehindTheBack, AWriteIntoAFileRemovedOrReplacedSinceItWasOpenedFailsWith53) {
  const std::string replacement = recordBytes(1, "07-07-07", "Someone else's", 1);
  struct Case {
    const char* name;
    std::string before;  // the keys up to the screen where the file goes
    void (*meddle)(const std::string& replacement);
    std::string after;
    const char* where;
    Files expected;  // the folder afterwards
    std::string unsaved = {};  // the typed record kept for the program's end, none for ""
    int unsavedNumber = 0;     // and the record it was to be
  } cases[] = {
      {"the record file removed at the log view, then a record added", "M1\r",
       [](const std::string&) { std::remove("TNVL1.DAT"); }, addition, "writeRecord",
       {{"TANLIST.DAT", directory}, {"TNVL2.DAT", redCarRecords}, {"tanstrg.dat", presets}},
       addedRecord, 3},
      // The edit read the record from the file it had open, as the view showed it.
      {"the record file replaced in the utilities, then a record edited", "M1\rU",
       [](const std::string& r) { replaceBehindTheBack("TNVL1.DAT", r); }, "0\rE1\rS5\r", "writeRecord",
       {{"TANLIST.DAT", directory}, {"TNVL1.DAT", replacement}, {"TNVL2.DAT", redCarRecords},
        {"tanstrg.dat", presets}},
       recordBytes(12000, "03-07-85", "Oil change", 5), 1},
      {"the directory removed at the main screen, then a log added", "",
       [](const std::string&) { std::remove("TANLIST.DAT"); }, "AGrey bus\r", "writeSlot",
       {{"TNVL1.DAT", blueVanRecords}, {"TNVL2.DAT", redCarRecords}, {"tanstrg.dat", presets}}},
      {"the directory replaced at the main screen, then a log deleted", "",
       [](const std::string& r) { replaceBehindTheBack("TANLIST.DAT", r); }, "D2\rY", "writeSlot",
       {{"TANLIST.DAT", replacement}, {"TNVL1.DAT", blueVanRecords}, {"TNVL2.DAT", redCarRecords},
        {"tanstrg.dat", presets}}},
      // The record goes into the record file, which is still there; the stamp then has
      // no directory to go to.
      {"the directory removed at the log view, then a record added", "M1\r",
       [](const std::string&) { std::remove("TANLIST.DAT"); }, addition, "writeSlot",
       {{"TNVL1.DAT", blueVanRecords + addedRecord}, {"TNVL2.DAT", redCarRecords}, {"tanstrg.dat", presets}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    writeDataFiles();
    Program run(c.before);
    run.then([&] { c.meddle(replacement); }, c.after).go();
    expectErrorScreen(run.app, 53, std::string("File not found in ") + c.where);
    EXPECT_EQ(filesIn(folder.path()), c.expected);
    const std::optional<UnsavedRecord>& unsaved = run.app.session.unsavedRecord;
    ASSERT_EQ(unsaved.has_value(), !c.unsaved.empty());
    if (unsaved) {
      EXPECT_EQ(std::string(unsaved->record.bytes.data(), LogRecord::size), c.unsaved);
      EXPECT_EQ(unsaved->number, c.unsavedNumber);
    }
  }
}

// The same file under a name that differs only in case is still the file of that name.
TEST(BehindTheBack, AFileRenamedOnlyInCaseStillTakesTheWrite) {
  TempFolder folder;
  writeDataFiles();
  Program run("M1\r");
  run.then([] { ASSERT_EQ(std::rename("TNVL1.DAT", "tnvl1.dat"), 0); }, addition).go();
  ASSERT_TRUE(run.app.scriptEnded) << run.app.snapshot();
  Files after = filesIn(folder.path());
  EXPECT_EQ(after.count("TNVL1.DAT"), 0u);
  EXPECT_EQ(after["tnvl1.dat"], blueVanRecords + addedRecord);
  EXPECT_EQ(after["TANLIST.DAT"], directoryFile({stamped(blueVan, today), redCar, greenTruck}));
}

// A truncated record file reads zero bytes past its new end: the cut record shows what
// is left of it, and the next addition goes to the first free record after it.
TEST(BehindTheBack, ATruncatedRecordFileIsReadAndExtendedByTheNormalRules) {
  TempFolder folder;
  writeDataFiles();
  Program run("M1\r");
  run.then([] { ASSERT_EQ(::truncate("TNVL1.DAT", 128 + 40), 0); }, addition).go();
  ASSERT_TRUE(run.app.scriptEnded) << run.app.snapshot();
  EXPECT_EQ(run.app.row(7), "   2  04-01-85   12500  Tires" + std::string(44, ' ') + "  0.00 ");
  EXPECT_EQ(run.app.text(8, 1, 34), "   3  05-02-85   13000  Oil change");
  Files after = filesIn(folder.path());
  EXPECT_EQ(after["TNVL1.DAT"], blueVanRecords.substr(0, 168) + zeros(88) + addedRecord);
  EXPECT_EQ(after["TANLIST.DAT"], directoryFile({stamped(blueVan, today), redCar, greenTruck}));
}

// A directory emptied while a log is open: the stamp reads a never-written slot and
// writes it back with the date alone; the main screen then lists just the date.
TEST(BehindTheBack, ADirectoryTruncatedToNothingGetsTheStampAlone) {
  TempFolder folder;
  writeDataFiles();
  Program run("M1\r");
  run.then([] { ASSERT_EQ(::truncate("TANLIST.DAT", 0), 0); }, addition + "X").go();
  ASSERT_TRUE(run.app.scriptEnded) << run.app.snapshot();
  Files after = filesIn(folder.path());
  EXPECT_EQ(after["TANLIST.DAT"], zeros(58) + today + zeros(60));
  EXPECT_EQ(after["TNVL1.DAT"], blueVanRecords + addedRecord);
  EXPECT_EQ(run.app.row(6), "\xBA" + std::string(66, ' ') + today + "  \xBA");
  EXPECT_EQ(run.app.row(7), "\xBA" + std::string(78, ' ') + "\xBA");
}

// ---- something other than a file under a data file's name

// A FIFO, a device or a directory where a data file should be: the program refuses it
// and ends as for any file it cannot use, without hanging, without reading /dev/zero
// for ever and without writing records into /dev/null. The presets come before the main
// screen, so they end with the report under the notice.
TEST(NotARegularFile, EachDataFileIsRefusedWithoutHangingOrLosingRecords) {
  ::alarm(30);  // a FIFO that blocks ends the test program instead of hanging it
  struct Kind {
    const char* name;
    void (*make)(const std::string& path);
    const char* what;
  } kinds[] = {
      {"a FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }, "a FIFO"},
      {"a directory", [](const std::string& path) { ::mkdir(path.c_str(), 0700); }, "a directory"},
      {"/dev/null", [](const std::string& path) { [[maybe_unused]] int r = ::symlink("/dev/null", path.c_str()); },
       "a character device"},
      {"/dev/zero", [](const std::string& path) { [[maybe_unused]] int r = ::symlink("/dev/zero", path.c_str()); },
       "a character device"},
  };
  struct File {
    const char* name;
    std::string keys;
    int status;
    const char* message;  // where the message stands: row 3 of the error screen, or row 17
  } files[] = {
      {"TANLIST.DAT", "", exitErrorScreen, "Bad file name in openDirectory"},
      {"TNVL1.DAT", "M1\r" + addition, exitErrorScreen, "Bad file name in openRecordFile"},
      {"tanstrg.dat", "", exitFatal, "Bad file name in loadPresets"},
  };
  for (const File& file : files) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(std::string(file.name) + " as " + kind.name);
      TempFolder folder;
      writeDataFiles();
      std::remove(file.name);
      kind.make(file.name);
      Files before = filesIn(folder.path());
      Program run(file.keys);
      AppRun& app = run.go();
      EXPECT_EQ(app.status, file.status) << app.snapshot();
      EXPECT_EQ(app.row(file.status == exitFatal ? 17 : 3).substr(0, std::strlen(file.message)), file.message)
          << app.snapshot();
      EXPECT_NE(app.session.failureDetail.find(std::string(file.name)), std::string::npos) << app.session.failureDetail;
      EXPECT_NE(app.session.failureDetail.find(kind.what), std::string::npos) << app.session.failureDetail;
      EXPECT_EQ(filesIn(folder.path()), before);
    }
  }
  ::alarm(0);
}

// ---- a real small file system

// A tmpfs of a few pages mounted in the test's folder and made the current directory;
// unmounted however the test ends.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& parent) : parent_(parent), path_(parent + "/disk") {
    ::mkdir(path_.c_str(), 0755);
    mounted_ = ::mount("tanvel-faults", path_.c_str(), "tmpfs", 0, "size=64k") == 0;
    error_ = errno;
    if (mounted_ && ::chdir(path_.c_str()) != 0) error_ = errno;
  }
  ~SmallFileSystem() {
    [[maybe_unused]] int ignored = ::chdir(parent_.c_str());
    if (mounted_ && ::umount(path_.c_str()) != 0) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const char* why() const { return std::strerror(error_); }
  const std::string& path() const { return path_; }
  bool makeReadOnly() const {
    return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
  }
  // Takes every block still free.
  void fill() const {
    int fd = ::open("FILLER", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    for (std::size_t n = block.size(); n > 0;) {
      ssize_t written = ::write(fd, block.data(), n);
      if (written < 0) {
        ASSERT_EQ(errno, ENOSPC);
        n /= 2;  // the last partial page
      }
    }
    ::close(fd);
  }

 private:
  std::string parent_;
  std::string path_;
  bool mounted_ = false;
  int error_ = 0;
};

TEST(RealFileSystem, AFullAndThenReadOnlyTmpfsLosesNothing) {
  TempFolder folder;
  SmallFileSystem disk(folder.path());
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.why();
  // 32 records fill one page exactly, so the 33rd needs a page the disk no longer has.
  std::string records;
  for (int k = 1; k <= 32; ++k) records += recordBytes(static_cast<float>(1000 * k), "01-01-85", "Service", 10);
  writeFile("TANLIST.DAT", directory);
  writeFile("TNVL1.DAT", records);
  writeFile("tanstrg.dat", presets);
  disk.fill();
  Files before = filesIn(disk.path());

  {
    SCOPED_TRACE("a record added");
    Program run("M1\r" + addition);
    expectErrorScreen(run.go(), 61, "Disk full in writeRecord");
    EXPECT_EQ(filesIn(disk.path()), before);
  }
  {
    SCOPED_TRACE("a preset changed");
    Program run("M1\rU6\r1\rNew oil\r");
    expectErrorScreen(run.go(), 61, "Disk full in savePresets");
    EXPECT_EQ(filesIn(disk.path()), before);
  }
  {
    SCOPED_TRACE("a record edited in place, and the stamp");
    Program run("M1\rE2\rS50\rN");
    ASSERT_TRUE(run.go().scriptEnded) << run.app.snapshot();
    before["TNVL1.DAT"].replace(128, 128, recordBytes(2000, "01-01-85", "Service", 50));
    before["TANLIST.DAT"] = directoryFile({stamped(blueVan, today), redCar, greenTruck});
    EXPECT_EQ(filesIn(disk.path()), before);
  }
  ASSERT_TRUE(disk.makeReadOnly()) << std::strerror(errno);
  {
    SCOPED_TRACE("read-only: the log is shown, then a record is refused");
    Program run("M1\r");
    run.then([&] { EXPECT_EQ(run.app.text(6, 1, 31), "   1  01-01-85    1000  Service") << run.app.snapshot(); },
             addition);
    expectErrorScreen(run.go(), 70, "Disk Write Protect in writeRecord");
    EXPECT_EQ(filesIn(disk.path()), before);
  }
}

}  // namespace
}  // namespace tanvel::test
