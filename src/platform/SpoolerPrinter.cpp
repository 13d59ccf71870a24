#include "platform/SpoolerPrinter.h"

#include "console/Failure.h"

namespace tanvel {

SpoolerPrinter::~SpoolerPrinter() = default;

void SpoolerPrinter::send(const std::string&) { throw Failure{68, "printer"}; }

void SpoolerPrinter::endJob() {}

}  // namespace tanvel
