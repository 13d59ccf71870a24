// What the program must show or print for a record file's bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "data/LogRecord.h"

// What the program must show or print for a record file's bytes, worked out from the
// bytes alone: the independent answers the random-file tests and the fuzzers compare
// the screens and the printer with.
namespace tanvel::test {

// The number of records the printed log prints: those before the first free one.
int printedRecords(const std::string& records);
// The printed log's six heading lines for a log name of 55 bytes, and one record's line.
std::string printedHeadings(std::string_view name);
std::string printedLine(int k, const LogRecord& record);

// Each preset's last match in the log (up to the first service beginning with a zero
// byte): a preset of 14 characters matches a service that begins with it.
struct LastMatch {
  std::string date;  // empty without a match
  float mileage = 0;
};
std::array<LastMatch, 10> lastMatches(const std::string& records, const std::array<std::string, 10>& presets);

}  // namespace tanvel::test
