#pragma once

#include <sys/types.h>

#include <string>

#include "console/Terminal.h"

namespace tanvel {

// The printer of a Linux machine: its print spooler. A job is one run of lp, which
// starts with the first bytes sent and is handed to the spooler at endJob.
class SpoolerPrinter final : public PrinterPort {
 public:
  SpoolerPrinter() = default;
  SpoolerPrinter(const SpoolerPrinter&) = delete;
  SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;
  // A job still open (the program ending through the error screen) is handed over as
  // far as it got, and lp is waited for.
  ~SpoolerPrinter() override;

  // Failure 68 when no lp can be started; 25 when lp has closed its input.
  void send(const std::string& bytes) override;
  // Failure 25 when lp did not end with status 0.
  void endJob() override;

 private:
  void start();
  // Closes lp's input and waits for it; true when it exited with status 0.
  bool finish();

  pid_t child_ = -1;
  int input_ = -1;
};

}  // namespace tanvel
