// The %d %m %Y %y date forms of the import's rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Date.h"

// The dates of a file written in a form of its own, as the import's rules name it:
// %d the day and %m the month (one or two digits each, with or without a leading zero),
// %Y the year in four digits, %y in two; every other character stands for itself.
namespace tanvel {

// Why the text is not such a format (each of day, month and year once); empty when it is.
std::string dateFormatProblem(std::string_view format);

// The day the text names in that format, a time after it passed over ("2024-01-15
// 08:30", "2024-01-15T08:30:00"); none for anything else, or a day the month does not
// have. Two-digit years read as the stored dates do against the current year.
std::optional<Date> readDateAs(std::string_view text, std::string_view format, int currentYear);

// The formats users bring most, in the order a hint tries them.
inline constexpr const char* commonDateFormats[] = {"%m/%d/%Y", "%d/%m/%Y", "%d.%m.%Y", "%Y-%m-%d"};

}  // namespace tanvel
