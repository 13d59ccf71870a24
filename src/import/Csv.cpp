// libcsv's reader with the lines each field begins on.
#include "import/Csv.h"

#include <csv.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace tanvel {

namespace {

// libcsv hands out fields and row ends but no positions; the line count follows the
// line ends it reports (each CR and LF outside a field, CSV_REPALL_NL) and those inside
// the fields. A CR LF is one line end.
struct Reader {
  CsvTable table;
  std::size_t capacity = 0, used = 0;  // of table.text
  std::size_t rowStart = 0;            // the current row's first field in table.fields
  std::vector<std::pair<std::size_t, std::size_t>> rows;  // first field and count, each row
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

  // Room for the text's fields: unquoting only takes bytes away, so they fit in its size.
  Reader(std::string_view text, char separator) : capacity(text.size()) {
    table.text = std::make_unique_for_overwrite<char[]>(capacity + 1);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    const std::string_view first = text.substr(0, text.find('\n'));
    const auto columns = static_cast<std::size_t>(std::count(first.begin(), first.end(), separator)) + 1;
    // As many as the first line has on every line, and never more than a text can hold.
    table.fields.reserve(std::min(lines * columns, text.size() + 1));
    rows.reserve(lines);
  }

  void field(std::string_view text) {
    std::string_view kept;
    if (text.size() <= capacity - used) {
      char* to = table.text.get() + used;
      if (!text.empty()) std::memcpy(to, text.data(), text.size());
      used += text.size();
      kept = {to, text.size()};
    } else {
      kept = table.spilled.emplace_back(text);
    }
    table.fields.push_back({kept, line});
    for (const char c : text) {
      if (c == '\n' || c == '\r') {
        line += lineEnds(text);
        break;
      }
    }
    afterCr = false;
  }

  void rowEnd(int terminator) {
    bool blank = true;
    for (std::size_t f = rowStart; f < table.fields.size() && blank; ++f) {
      blank = table.fields[f].text.find_first_not_of(' ') == std::string_view::npos;
    }
    if (blank) {
      table.fields.resize(rowStart);
    } else {
      rows.emplace_back(rowStart, table.fields.size() - rowStart);
    }
    rowStart = table.fields.size();
    if (terminator == '\n' && afterCr) {
      afterCr = false;
      return;
    }
    if (terminator == '\r' || terminator == '\n') ++line;
    afterCr = terminator == '\r';
  }

  // The rows once every field is in: before then the fields may still move.
  CsvTable finished() {
    table.rows.reserve(rows.size());
    for (const auto& [first, count] : rows) table.rows.emplace_back(table.fields.data() + first, count);
    return std::move(table);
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
    CsvTable failed;
    failed.errorLine = 1;
    failed.error = "out of memory";
    return failed;
  }
  std::unique_ptr<csv_parser, void (*)(csv_parser*)> owner(&parser, csv_free);
  // Blanks around a field are its own: a service may begin with one.
  csv_set_space_func(&parser, noBlanks);
  csv_set_delim(&parser, static_cast<unsigned char>(separator));
  Reader reader(text, separator);
  const std::size_t read = csv_parse(&parser, text.data(), text.size(), Reader::onField, Reader::onRowEnd, &reader);
  if (read != text.size()) {
    const int status = csv_error(&parser);
    reader.table.errorLine = 1 + Reader::lineEnds(text.substr(0, read));
    reader.table.error = status == CSV_EPARSE
                             ? "a quote inside an unquoted field, or text after a closing quote"
                             : csv_strerror(status);
    return reader.finished();
  }
  if (csv_fini(&parser, Reader::onField, Reader::onRowEnd, &reader) != 0 || csv_error(&parser) == CSV_EPARSE) {
    reader.table.errorLine = reader.line;
    reader.table.error = "a quoted field that is never closed";
    return reader.finished();
  }
  return reader.finished();
}

}  // namespace tanvel
