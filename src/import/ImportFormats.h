// The rules shipped for other tools' formats (--from NAME).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The rules shipped for the formats of other tools, NAME.rules in share/tanvel/import/
// (beside the program, or where it was built for), chosen with import csv --from NAME.
namespace tanvel {

// More than any rules file needs: a bound for one read by mistake.
inline constexpr std::uint64_t largestRules = std::uint64_t{1} << 20;

// The folder of the shipped rules.
std::string shippedFormatsFolder();

// The shipped rules file of a format's name (letters, digits, "-" and "_"); empty when
// there is none by that name.
std::string shippedFormat(const std::string& name);

struct ShippedFormat {
  std::string name;
  std::string description;  // the file's first line, a comment
};
// Every shipped format, by name; a Refusal when the folder cannot be read.
std::vector<ShippedFormat> shippedFormats();

// What --from may name, and the nearest of them to `from`, for a name that is none.
std::string unknownFormatText(const std::string& from);

}  // namespace tanvel
