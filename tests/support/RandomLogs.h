// Record files that exercise the summaries' odd rules.
#pragma once

#include <random>
#include <string>

// Record files that exercise the summaries' odd rules: years out of order, across the
// century and typed short, free records inside the log with figures in them, mileages
// of 0 and below 1, costs that saturate, and service texts that need escaping.
namespace tanvel::test {

// The bytes of a record file of up to `most` records (and what follows its end).
std::string randomLog(std::mt19937& random, int most = 250);

}  // namespace tanvel::test
