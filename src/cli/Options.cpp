// decimal: CLI11's validator for number options, read as decimals.
#include "cli/Options.h"

#include <string>

#include <CLI/CLI.hpp>

namespace tanvel {

CLI::Option* decimal(CLI::Option* option) {
  return option->transform(CLI::Validator(
      [](std::string& value) -> std::string {
        const std::size_t digits = !value.empty() && (value[0] == '+' || value[0] == '-') ? 1 : 0;
        if (digits == value.size() || value.find_first_not_of("0123456789", digits) != std::string::npos) {
          return "not a decimal whole number: " + value;
        }
        // What is left has no leading zero for the conversion to take as octal.
        const std::size_t first = value.find_first_not_of('0', digits);
        value.erase(digits, (first == std::string::npos ? value.size() - 1 : first) - digits);
        return {};
      },
      std::string()));
}

}  // namespace tanvel
