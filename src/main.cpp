// The program's entry: the command line when there are arguments; otherwise, or for
// `tanvel -C FOLDER` alone in that folder, the folder lock, the terminal and the screens,
// and the exit status they end with.
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "app/App.h"
#include "cli/CommandLine.h"
#include "cli/Folder.h"
#include "cli/Messages.h"
#include "data/DataFolderLock.h"
#include "data/SyncConflicts.h"
#include "formats/Export.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/FolderLock.h"
#include "platform/SpoolerPrinter.h"
#include "platform/tty/TtyTerminal.h"

namespace {

constexpr const char* unsavedFileName = "tanvel-unsaved.csv";

// The record the error screen could not save, as the row `tanvel import csv` takes, on
// standard error and added to tanvel-unsaved.csv in the data folder (which begins with
// the export's header, so the import takes the file as it stands): what was typed is
// not lost with the screen.
void keepUnsavedRecord(const tanvel::UnsavedRecord& unsaved, int log) {
  using namespace tanvel;
  const std::string row = recordCsvRow(unsaved.record, unsaved.number, systemToday().year);
  sayProblem(std::cerr, "not saved, the record file was replaced: " + row);
  std::string folder = currentFolder();
  if (folder.empty()) folder = ".";
  const std::string path = folder + "/" + unsavedFileName;
  try {
    std::string text;
    try {
      // As a data file is read: a FIFO under the name is refused, never waited on.
      text = readWholeFile(unsavedFileName, "keepUnsavedRecord");
    } catch (const Failure& f) {
      if (f.code != Failure::fileNotFound) throw Refusal{f.detail.empty() ? failureText(f) : f.detail};
    }
    if (text.empty()) text = std::string(csvHeader) + "\r\n";
    if (text.back() != '\n') text += "\r\n";
    writeOutputFile(path, text + row + "\r\n", folder);
    sayProblem(std::cerr, "the record is kept in " + shellWord(path) + "; tanvel import csv --log " +
                              std::to_string(log) + " " + shellWord(path) + " adds it");
  } catch (const Refusal& refusal) {
    sayProblem(std::cerr, "the record could not be kept: " + refusal.message);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tanvel;
  failWritesPastTheFileSizeLimit();
  // With arguments it is the command line, which never touches the terminal.
  std::optional<FolderEntered> folder;
  if (argc > 1) {
    std::optional<std::string> screensFolder;
    const int status = runCommandLine(argc, argv, std::cout, std::cerr, std::nullopt, &screensFolder);
    if (!screensFolder) return status;
    try {
      folder.emplace(*screensFolder, "the data folder");
    } catch (const Failure& f) {
      sayProblem(std::cerr, "cannot use the data folder " + f.detail);
      return exitFatal;
    }
  }
  // Two programs on one folder would take the same free slot and record; the second is
  // sent away before it touches the terminal. The lock lasts until the process ends.
  std::variant<DataFolderLock, DataFolderInUse> lock = DataFolderInUse{};
  try {
    lock = DataFolderLock::tryAcquire();
  } catch (const Failure& f) {
    sayProblem(std::cerr, failureText(f));
    return exitFatal;
  }
  if (const auto* inUse = std::get_if<DataFolderInUse>(&lock)) {
    sayProblem(std::cerr, inUseSentence(*inUse, "this data folder"));
    return exitFolderInUse;
  }
  // Named once the terminal is restored, so that the screens stay as they are.
  const std::string conflictCopies = conflictCopiesNotice();
  std::unique_ptr<TtyTerminal> terminal;
  try {
    terminal = TtyTerminal::onStandardStreams();
  } catch (const TerminalUnavailable& unavailable) {
    sayProblem(std::cerr, unavailable.message);
    return exitNoTerminal;
  }
  SpoolerPrinter printer;
  Console console(*terminal, printer);
  Session session(console);
  int status = exitQuit;
  bool memoryOut = false;
  try {
    status = runProgram(session);
  } catch (const TerminalClosed& closed) {
    status = 128 + closed.signal;
  } catch (const std::bad_alloc&) {
    // Said once the terminal is the shell's again, as a failure's detail is.
    memoryOut = true;
    status = exitErrorScreen;
  }
  session.closeAllFiles();
  terminal->restore();
  if (memoryOut) sayProblem(std::cerr, "out of memory");
  if (!session.failureDetail.empty()) sayProblem(std::cerr, session.failureDetail);
  if (session.unsavedRecord) keepUnsavedRecord(*session.unsavedRecord, wholeNumber(session.state.selectedLogNumber));
  if (!conflictCopies.empty()) sayProblem(std::cerr, conflictCopies);
  return status;
}
