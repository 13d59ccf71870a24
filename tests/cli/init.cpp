// tanvel init: a data folder made ready for the first start, and nothing of a folder
// touched but the presets file it lacks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "cli/CliRun.h"
#include "data/PresetsFile.h"
#include "platform/Files.h"
#include "support/DataFiles.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

std::string shippedBytes() {
  const std::string path = shippedPresets();
  if (!std::filesystem::exists(path)) return {};
  return readWholeFile(path, "test", FileAt::path);
}

TEST(Init, MakesTheFolderAndCopiesInTheShippedPresets) {
  const std::string shipped = shippedBytes();
  ASSERT_FALSE(shipped.empty()) << "no shipped presets at " << shippedPresets();
  TempFolder start;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string folder;  // under the start folder
    std::string says;    // what comes before "; start TANVEL there with: ..."
  };
  const std::string at = start.path() + "/";
  const Case cases[] = {
      {"a new folder, and the ones above it", {"init", "logs/cars"}, "logs/cars",
       "made the data folder " + at + "logs/cars, with the shipped presets tanstrg.dat"},
      {"an empty folder that is there", {"init", "logs/cars"}, "logs/cars",
       at + "logs/cars holds a presets file (tanstrg.dat): left as it is"},
      {"the current directory", {"init"}, "", start.path() + ": copied in the shipped presets tanstrg.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = runCli(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string folder = c.folder.empty() ? start.path() : at + c.folder;
    EXPECT_EQ(run.out, c.says + "; start TANVEL there with: tanvel -C " + folder + "\n");
    EXPECT_EQ(filesIn(folder), (Files{{"tanstrg.dat", shipped}}));
  }
  // The presets read as start-up reads them.
  EXPECT_EQ(readPresets().entries.size(), 10u);
}

TEST(Init, LeavesEveryFileOfAFolderAsItIs) {
  TempFolder folder;
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "new log")}));
  folder.write("TNVL1.DAT", recordBytes(100, "01-02-85", "Oil", 20));
  Files before = filesIn(folder.path());
  CliRun run = runCli({"init", folder.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  Files after = filesIn(folder.path());
  EXPECT_EQ(after["tanstrg.dat"], shippedBytes());
  after.erase("tanstrg.dat");
  EXPECT_EQ(after, before);

  // A presets file under any case of its name is the folder's own, kept byte for byte.
  std::filesystem::remove("tanstrg.dat");
  folder.write("TanStrg.DAT", "\"mine\"\r\n");
  before = filesIn(folder.path());
  run = runCli({"init", "."});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, folder.path() + " holds a presets file (TanStrg.DAT): left as it is; start TANVEL there with: "
                                     "tanvel -C " + folder.path() + "\n");
  EXPECT_EQ(filesIn(folder.path()), before);
}

TEST(Init, AFolderAShellWouldTakeApartIsNamedQuoted) {
  TempFolder start;
  const CliRun run = runCli({"init", "it's here"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("tanvel -C '" + start.path() + "/it'\\''s here'\n"), std::string::npos) << run.out;
}

TEST(Init, WhatCannotBeDoneIsRefusedAndMakesNothing) {
  TempFolder start;
  start.write("file", "x");
  struct Case {
    const char* name;
    std::string folder;
    std::string err;
  };
  const Case cases[] = {
      {"a file in the folder's place", "file", "tanvel: cannot use the data folder " + start.path() + "/file: Not a directory\n"},
      {"a file above it", "file/logs", "tanvel: cannot make the data folder file/logs: " + start.path() + "/file: File exists\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = runCli({"init", c.folder});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(start.names(), std::vector<std::string>{"file"});

  // A presets file the program could not start with is no ready folder.
  std::filesystem::create_directory("dangling");
  std::filesystem::create_symlink("nowhere", "dangling/tanstrg.dat");
  std::filesystem::create_directory("fifo");
  ASSERT_EQ(::mkfifo("fifo/tanstrg.dat", 0600), 0);
  std::filesystem::create_directories("folder/tanstrg.dat");
  for (const char* folder : {"dangling", "fifo", "folder"}) {
    SCOPED_TRACE(folder);
    const CliRun run = runCli({"init", folder});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("tanvel: " + start.path() + "/" + folder + "/tanstrg.dat is there but TANVEL cannot start with it: ", 0), 0u)
        << run.err;
    EXPECT_EQ(run.out, "");
  }
  std::filesystem::remove_all("dangling");
  std::filesystem::remove_all("fifo");
  std::filesystem::remove_all("folder");

  // An install without its presets file: said, and no folder made for nothing.
  SysOverride sys;
  sys.next().open = [](const char* path, int flags, mode_t mode) {
    if (std::string_view(path).ends_with("/tanvel/tanstrg.dat")) return errno = ENOENT, -1;
    return sys::realCalls().open(path, flags, mode);
  };
  const CliRun run = runCli({"init", "logs"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tanvel: cannot read the shipped presets file " + shippedPresets() + ": No such file or directory\n");
  EXPECT_EQ(start.names(), std::vector<std::string>{"file"});
}

}  // namespace
}  // namespace tanvel::test
