#pragma once

#include "console/Terminal.h"

namespace tanvel {

// The printer of a Linux machine: its print spooler, reached through the lp command.
class SpoolerPrinter final : public PrinterPort {
 public:
  SpoolerPrinter() = default;
  SpoolerPrinter(const SpoolerPrinter&) = delete;
  SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;
  ~SpoolerPrinter() override;

  void send(const std::string& bytes) override;
  void endJob() override;
};

}  // namespace tanvel
