// A data file as text, for git diff's textconv.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/DataFileNames.h"

// A data file as text, one record a line, in UTF-8: what `git diff` shows of a data
// folder through a textconv driver, so the same bytes always give the same text.
namespace tanvel {

// How a number of a record is written (the command line's shortest decimal).
using NumberText = std::function<std::string(float)>;

// The kind of data file: by the file's name without regard to case (a path's last part;
// the XXXXXX_NAME of older gits' temporary copies too), else by its bytes; none when
// neither tells.
std::optional<DataFileKind> shownKind(std::string_view path, std::string_view bytes);

// The text of the file's bytes, a heading line first:
//   a record file  record number, stored date, mileage, service, cost
//   the directory  slot, number field, name, last entry
//   the presets    function key and text
//   intervals.txt, units.txt, fuel.txt  as they are
// A slot or record of zero bytes alone reads "(empty)"; a file of no kind is shown in hex.
std::string dataFileText(std::string_view path, std::string_view bytes, const NumberText& number);

}  // namespace tanvel
