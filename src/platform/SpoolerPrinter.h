// SpoolerPrinter: the printer as runs of lp.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

#include "console/Terminal.h"

namespace tanvel {

// The printer of a Linux machine: its print spooler. A job is one run of lp, which
// starts with the first bytes sent and is handed to the spooler at endJob. lp is written
// to and waited for without blocking, with the user watched meanwhile, so a spooler
// that stops reading or never ends cannot hold the program.
class SpoolerPrinter final : public PrinterPort {
 public:
  struct Limits {
    // How long lp may take nothing of the job, or take to end once it has all of it.
    int stallMs = 60000;
    // How long a job left open when the program ends may take to be handed over.
    int leftOpenMs = 3000;
  };
  // lp's options, before the words of TANVEL_LP_OPTIONS (lp takes the last of an option
  // named twice, so the user's win): 80 columns fit across A4 and Letter with margins up
  // to an inch, the letters keep their proportions, and half an inch of margin all round
  // keeps the text off the page's edge where the queue's own margins are none.
  static constexpr const char* defaultOptions =
      "-o cpi=13 -o lpi=8 -o page-left=36 -o page-right=36 -o page-top=36 -o page-bottom=36";

  SpoolerPrinter() : SpoolerPrinter(Limits{}) {}
  explicit SpoolerPrinter(Limits limits) : limits_(limits) {}
  SpoolerPrinter(const SpoolerPrinter&) = delete;
  SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;
  // A job still open (the program ending through the error screen) is handed over as
  // far as it got; lp is waited for within leftOpenMs, then ended.
  ~SpoolerPrinter() override;

  void titleJobs(std::string_view title) override;
  // Failure 68 when no lp can be started. Failure 25 when lp has closed its input, has
  // taken nothing for stallMs, or the user stopped the job while lp was not taking it.
  void send(std::string_view text, PrintWatch& watch) override;
  void endLine(PrintWatch& watch) override;
  // Failure 25 when lp did not end with status 0 within stallMs, or the user stopped
  // the job while it had not. A failure's detail is lp's last message when it left one.
  void endJob(PrintWatch& watch) override;

 private:
  using Clock = std::chrono::steady_clock;

  void start();
  void write(std::string_view bytes, PrintWatch& watch);
  // Waits up to the time for lp to take input (when writing), say something or end.
  void look(bool writing, int milliseconds);
  void readOutput();
  void collect(std::string_view bytes);
  // The line being said if it holds words, else the last line said.
  std::string lastWords() const;
  // Waits up to the time for lp's end, the user watched when there is a watch (a stop
  // ends lp with failure 25); false when lp is still running.
  bool awaitEnd(PrintWatch* watch, int milliseconds, const char* unfinished);
  bool userStops(PrintWatch& watch);
  [[noreturn]] void abandon(const std::string& detail);
  // Ends lp and whatever it started, and reaps it.
  void endLp();
  void reap();
  void closeInput();
  std::string failed(const std::string& otherwise) const;

  Limits limits_;
  std::string title_;
  pid_t child_ = -1;
  int input_ = -1;
  int output_ = -1;
  int pidfd_ = -1;
  bool ended_ = false;  // lp has ended and waits to be reaped
  int endCode_ = 0;     // how it ended: CLD_EXITED, CLD_KILLED ...
  int endStatus_ = 0;   // its exit status or signal
  std::string partialLine_;
  std::string lastLine_;  // lp's last message, made harmless for a terminal
};

}  // namespace tanvel
