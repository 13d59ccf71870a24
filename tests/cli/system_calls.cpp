// Every entry of the system-call table made to fail during a command that reaches it:
// the command ends with one clean line and its status, and the data files (and any
// output already there) stay as they were. A call added to the table without a case
// here fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "cli/CliRun.h"
#include "formats/Backup.h"
#include "support/DataFiles.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

const std::vector<std::string> exportLog = {"export", "csv", "--log", "1"};
const std::vector<std::string> exportToFile = {"export", "csv", "--log", "1", "-o", "out.csv"};
const std::vector<std::string> importRows = {"import", "csv", "--log", "1", "in.csv"};
const std::vector<std::string> importWithPattern = {"import", "csv", "--log", "1", "--rules", "pattern.rules", "in.csv"};
const std::vector<std::string> importUtf8 = {"import", "csv", "--log", "1", "umlaut.csv"};

struct Case {
  SysCall call;
  int error;  // 0: prepare makes it fail
  std::vector<std::string> args;
  int status;           // what the command ends with
  std::string says;     // a part of its one line on standard error ("" when it says nothing)
  std::function<void(const TempFolder&, SysOverride&)> prepare = nullptr;
  bool filesKept = true;  // every file of the folder as it was afterwards
  bool systemClock = false;  // today from the clock, not the tests' day
};

std::string errorText(int error) { return std::strerror(error); }

std::map<SysCall, Case> cases() {
  const std::string io = errorText(EIO);
  auto writePatternRules = [](const TempFolder& folder, SysOverride&) {
    folder.write("pattern.rules", "date %Date\nmileage %Odometer\nservice %Description\ncost %Cost\nmap /^oil$/i to \"Oil\"\n");
  };
  auto existingOutput = [](const TempFolder& folder, SysOverride&) { folder.write("out.csv", "the old output"); };
  std::vector<Case> list = {
      {SysCall::open, EIO, exportLog, 1, "TANLIST.DAT: " + io},
      {SysCall::close, EIO, exportToFile, 1, "cannot write "},
      {SysCall::read, EIO, importRows, 1, "cannot read in.csv: " + io},
      {SysCall::pread, EIO, exportLog, 1, "TANLIST.DAT: " + io},
      // The records are in, in a new file renamed over the old; the stamp that follows
      // fails, is said, and leaves the directory as it was.
      {SysCall::pwrite, ENOSPC, importRows, 1, "in writeSlot: TANLIST.DAT: " + errorText(ENOSPC), nullptr, false},
      {SysCall::write, ENOSPC, exportToFile, 1, "out.csv: " + errorText(ENOSPC)},
      {SysCall::fsync, EIO, exportToFile, 1, "out.csv: " + io},
      {SysCall::fdatasync, EIO, importRows, 1, "in writeSlot: TANLIST.DAT: " + io, nullptr, false},
      // An output whose folder takes no new file is written in place, and cut to its new
      // length: that failing is said (the output is then as far as it got).
      {SysCall::ftruncate, EIO, exportToFile, 1, "out.csv: " + io,
       [](const TempFolder& folder, SysOverride& sys) {
         folder.write("out.csv", "the old output, longer than the new one will be: " + std::string(400, 'x'));
         sys.next().open = [](const char* path, int flags, mode_t mode) {
           if ((flags & O_EXCL) != 0) return errno = EACCES, -1;
           return sys::realCalls().open(path, flags, mode);
         };
       },
       false},
      {SysCall::fstat, EIO, exportLog, 1, "TANLIST.DAT: " + io},
      {SysCall::stat, EIO, {"export", "json"}, 1, "TANLIST.DAT: " + io},
      {SysCall::lstat, EIO, exportToFile, 1, "out.csv: " + io},
      {SysCall::access, EACCES, exportToFile, 1, "out.csv: " + errorText(EACCES), existingOutput},
      {SysCall::fchmod, EPERM, exportToFile, 1, "out.csv: " + errorText(EPERM), existingOutput},
      {SysCall::rename, EROFS, exportToFile, 1, "out.csv: " + errorText(EROFS), existingOutput},
      // An output of another user's, replaced by root, stays that user's.
      {SysCall::fchown, EIO, exportToFile, 1, "out.csv: " + io,
       [](const TempFolder& folder, SysOverride& sys) {
         folder.write("out.csv", "the old output");
         sys.next().stat = [](const char* path, struct stat* st) {
           const int result = sys::realCalls().stat(path, st);
           if (result == 0 && std::string_view(path).ends_with("/out.csv")) st->st_uid = ::geteuid() + 1;
           return result;
         };
       }},
      // The new file that could not be written cannot be taken away either.
      {SysCall::unlink, EIO, exportToFile, 1, "out.csv: " + errorText(ENOSPC),
       [](const TempFolder&, SysOverride& sys) { sys.failFrom(SysCall::write, ENOSPC); }, false},
      {SysCall::mkdir, EROFS, {"export", "csv", "--all", "-o", "logs"}, 1,
       "cannot make the folder logs: " + errorText(EROFS)},
      // A restore with --force that cannot put its first file in place moves the old files
      // back; its staging folder, which cannot be removed, is left for the next command.
      {SysCall::rmdir, EIO, {"restore", "--force", "backup.tar.gz"}, 1, "in restore: TANLIST.DAT: " + io,
       [](const TempFolder& folder, SysOverride& sys) {
         folder.write("backup.tar.gz", makeBackupArchive({{"TANLIST.DAT", folder.read("TANLIST.DAT")}}, 0).bytes);
         // The journal, the three data files moved aside, the journal's next step, then
         // the new TANLIST.DAT put in place.
         sys.fail(SysCall::rename, EIO, 6);
       }},
      {SysCall::flock, EWOULDBLOCK, importRows, 1, "is in use by another TANVEL; end it and import again"},
      {SysCall::opendir, EIO, exportLog, 1, "the data folder: " + io},
      {SysCall::readdir, EIO, exportLog, 1, "the data folder: " + io},
      // Nothing is lost when a folder listing cannot be closed. (The listing is freed
      // all the same, as glibc frees it.)
      {SysCall::closedir, 0, exportLog, 0, "",
       [](const TempFolder&, SysOverride& sys) {
         sys.next().closedir = [](DIR* dir) {
           sys::realCalls().closedir(dir);
           return errno = EIO, -1;
         };
       }},
      {SysCall::chdir, EACCES, exportLog, 1, "cannot use the data folder .: " + errorText(EACCES)},
      // The way back to the directory the command started in: nothing follows it.
      {SysCall::fchdir, EIO, exportLog, 0, ""},
      {SysCall::getcwd, ENOENT, exportToFile, 1, "cannot tell the current directory, which out.csv is relative to"},
      // Where the shipped presets are, for the message on missing ones: the installed place.
      {SysCall::readlink, EIO, {"due", "--log", "1", "--mileage", "1"}, 1, "tanstrg.dat: File not found",
       [](const TempFolder&, SysOverride&) { std::remove("tanstrg.dat"); }},
      {SysCall::realpath, EIO, exportToFile, 1, "cannot write " },
      {SysCall::time, EFAULT, exportLog, 1, "in systemToday: the system clock: " + errorText(EFAULT), nullptr, true,
       true},
      // Not a terminal, so the chart is drawn without colour.
      {SysCall::isatty, ENOTTY, {"chart", "--log", "1"}, 0, ""},
      // An environment without NO_COLOR: the chart as it is.
      {SysCall::getenv, ENOENT, {"chart", "--log", "1"}, 0, ""},
      {SysCall::iconv_open, EMFILE, importUtf8, 1, "in iconv_open: UTF-8: " + errorText(EMFILE)},
      {SysCall::iconv, EIO, importUtf8, 1, "in iconv: UTF-8: " + io},
      // No locale to read: the report's numbers in the fixed form.
      {SysCall::newlocale, ENOENT, {"report", "--log", "1"}, 0, ""},
      // The first pattern of the process loads PCRE2; one that cannot be loaded, or lacks
      // a function, ends the import before anything is written.
      {SysCall::dlopen, ENOENT, importWithPattern, 1, "cannot load libpcre2-8.so.0, which the import rules' patterns need",
       writePatternRules},
      {SysCall::dlsym, ENOENT, importWithPattern, 1, "libpcre2-8.so.0 has no pcre2_compile_8, which the import rules' patterns need",
       writePatternRules},
  };
  std::map<SysCall, Case> byCall;
  for (Case& c : list) byCall.emplace(c.call, std::move(c));
  return byCall;
}

CliRun runWithClock(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"tanvel"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

TEST(SystemCalls, EachOneThatFailsEndsTheCommandCleanlyAndKeepsTheFiles) {
  const std::map<SysCall, Case> table = cases();
  for (int n = 0; n < sysCallCount; ++n) {
    const auto call = static_cast<SysCall>(n);
    SCOPED_TRACE(sysCallNames[n]);
    const auto found = table.find(call);
    if (found == table.end()) {
      ADD_FAILURE() << "no command here fails " << sysCallNames[n];
      continue;
    }
    const Case& c = found->second;
    TempFolder folder;
    writeLog(folder, {recordBytes(9000, "12-01-84", "Tune-up", 50), recordBytes(9500, "01-02-85", "Oil", 20)},
             slotBytes(1, "Blue van", "01-02-1985"));
    folder.write("tanstrg.dat", presetsFile({"Oil", "Tune-up"}));
    folder.write("in.csv", "Date,Odometer,Description,Cost\r\n2024-01-05,10000,Oil,19.95\r\n");
    folder.write("umlaut.csv", "Date,Odometer,Description,Cost\r\n2024-01-05,10000,\xC3\x96l,19.95\r\n");
    CliRun run;
    Files before;
    int calls = 0;
    {
      SysOverride sys;
      if (c.prepare) c.prepare(folder, sys);
      before = filesIn(folder.path());
      if (c.error != 0) sys.failFrom(c.call, c.error);
      run = c.systemClock ? runWithClock(c.args) : runCli(c.args);
      calls = sys.count(c.call);
    }
    EXPECT_GT(calls, 0) << "the command never reached it";
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.says.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.err.rfind("tanvel: ", 0), 0u) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    if (c.filesKept) {
      EXPECT_EQ(filesIn(folder.path()), before);
    } else {
      for (const char* name : {"TANLIST.DAT", "tanstrg.dat"}) EXPECT_EQ(folder.read(name), before[name]) << name;
    }
  }
}

}  // namespace
}  // namespace tanvel::test
