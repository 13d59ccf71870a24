// readCsv: the rows of a CSV text, one at a time, and where it is not well-formed.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

// RFC 4180 CSV: fields separated by commas, rows by CR LF (a bare CR or LF is taken
// too), a field quoted when it holds a comma, a quote, CR or LF, its quotes doubled.
namespace tanvel {

struct CsvField {
  std::string_view text;
  int line;  // the line of the file it begins on
};
// A row's fields, and their texts, last only while the row is handed out: a file of
// thousands of rows is never held as fields.
using CsvRow = std::span<const CsvField>;

// Where a text is not well-formed (line 0 and no error when it is): a quote inside an
// unquoted field, something other than a separator or a line end after a closing quote,
// a quoted field that is never closed.
struct CsvError {
  int line = 0;
  std::string error;
};

// Each row of a CSV text in turn to `each`, without the blank ones (no fields, or only
// empty or blank ones), its fields between `separator`s (a comma, a semicolon or a tab).
// A UTF-8 byte order mark first is dropped. The rows before an error are handed out.
CsvError readCsv(std::string_view text, char separator, const std::function<void(CsvRow)>& each);

}  // namespace tanvel
