// The check every number option of the command line goes through.
#pragma once

namespace CLI {
class Option;
}

// What every option of the command line that takes a number goes through.
namespace tanvel {

// A whole-number option read as the decimal digits it is typed with, as a user means
// them: CLI11 alone reads 010 as octal 8 and 0x55 as 85. An optional sign and digits,
// nothing else (refused as a usage problem); leading zeros count for nothing.
CLI::Option* decimal(CLI::Option* option);

}  // namespace tanvel
