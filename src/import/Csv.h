// readCsv: the rows of a CSV text and where it is not well-formed.
#pragma once

#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// RFC 4180 CSV: fields separated by commas, rows by CR LF (a bare CR or LF is taken
// too), a field quoted when it holds a comma, a quote, CR or LF, its quotes doubled.
namespace tanvel {

// A field's text lives in the table it was read into.
struct CsvField {
  std::string_view text;
  int line;  // the line of the file it begins on
};
using CsvRow = std::span<const CsvField>;

// The rows of a CSV text, without the blank ones (no fields, or only empty or blank ones),
// its fields between `separator`s (a comma, a semicolon or a tab). A UTF-8 byte order
// mark first is dropped. `error` is set, with its line, when the text
// is not well-formed: a quote inside an unquoted field, something other than a separator
// or a line end after a closing quote, a quoted field that is never closed.
struct CsvTable {
  std::vector<CsvRow> rows;
  int errorLine = 0;
  std::string error;
  // What the rows' fields stand in: every field's text in one buffer, not a string each,
  // so that a file of thousands of rows costs a few allocations. Moving the table keeps it.
  std::vector<CsvField> fields;
  std::unique_ptr<char[]> text;
  std::deque<std::string> spilled;  // a field that would not fit the buffer (none is expected)
};
CsvTable readCsv(std::string_view text, char separator = ',');

}  // namespace tanvel
