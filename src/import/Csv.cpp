// libcsv's reader with the lines each field begins on.
#include "import/Csv.h"

#include <csv.h>

#include <memory>

namespace tanvel {

namespace {

// libcsv hands out fields and row ends but no positions; the line count follows the
// line ends it reports (each CR and LF outside a field, CSV_REPALL_NL) and those inside
// the fields. A CR LF is one line end.
struct Reader {
  CsvTable table;
  CsvRow row;
  int line = 1;
  bool afterCr = false;

  // Line ends in a stretch of the text: LF, CR LF, or a CR alone.
  static int lineEnds(std::string_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++count;
    }
    return count;
  }

  void field(std::string_view text) {
    row.push_back({std::string(text), line});
    line += lineEnds(text);
    afterCr = false;
  }

  void rowEnd(int terminator) {
    bool blank = true;
    for (const CsvField& f : row) blank = blank && f.text.find_first_not_of(' ') == std::string::npos;
    if (!blank) table.rows.push_back(std::move(row));
    row.clear();
    if (terminator == '\n' && afterCr) {
      afterCr = false;
      return;
    }
    if (terminator == '\r' || terminator == '\n') ++line;
    afterCr = terminator == '\r';
  }

  static void onField(void* text, std::size_t length, void* self) {
    static_cast<Reader*>(self)->field({static_cast<const char*>(text), length});
  }
  static void onRowEnd(int terminator, void* self) { static_cast<Reader*>(self)->rowEnd(terminator); }
};

int noBlanks(unsigned char) { return 0; }

}  // namespace

CsvTable readCsv(std::string_view text, char separator) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0) {
    return {{}, 1, "out of memory"};
  }
  std::unique_ptr<csv_parser, void (*)(csv_parser*)> owner(&parser, csv_free);
  // Blanks around a field are its own: a service may begin with one.
  csv_set_space_func(&parser, noBlanks);
  csv_set_delim(&parser, static_cast<unsigned char>(separator));
  Reader reader;
  const std::size_t read = csv_parse(&parser, text.data(), text.size(), Reader::onField, Reader::onRowEnd, &reader);
  if (read != text.size()) {
    const int status = csv_error(&parser);
    reader.table.errorLine = 1 + Reader::lineEnds(text.substr(0, read));
    reader.table.error = status == CSV_EPARSE
                             ? "a quote inside an unquoted field, or text after a closing quote"
                             : csv_strerror(status);
    return std::move(reader.table);
  }
  if (csv_fini(&parser, Reader::onField, Reader::onRowEnd, &reader) != 0 || csv_error(&parser) == CSV_EPARSE) {
    reader.table.errorLine = reader.line;
    reader.table.error = "a quoted field that is never closed";
    return std::move(reader.table);
  }
  return std::move(reader.table);
}

}  // namespace tanvel
