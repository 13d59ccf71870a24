// libcsv's reader with the lines each field begins on, a row at a time.
#include "import/Csv.h"

#include <csv.h>

#include <memory>
#include <utility>
#include <vector>

namespace tanvel {

namespace {

// libcsv hands out fields and row ends but no positions; the line count follows the
// line ends it reports (each CR and LF outside a field, CSV_REPALL_NL) and those inside
// the fields. A CR LF is one line end.
struct Reader {
  const std::function<void(CsvRow)>& each;
  // The current row: its fields' bytes one after another, and where each one is. The
  // room is kept from row to row, so that reading allocates only for the longest.
  std::string text;
  std::vector<std::pair<std::size_t, int>> ends;  // each field's end in text, and its line
  std::vector<CsvField> fields;
  int line = 1;
  bool afterCr = false;

  explicit Reader(const std::function<void(CsvRow)>& handler) : each(handler) {}

  // Line ends in a stretch of the text: LF, CR LF, or a CR alone.
  static int lineEnds(std::string_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++count;
    }
    return count;
  }

  void field(std::string_view bytes) {
    text += bytes;
    ends.emplace_back(text.size(), line);
    for (const char c : bytes) {
      if (c == '\n' || c == '\r') {
        line += lineEnds(bytes);
        break;
      }
    }
    afterCr = false;
  }

  void rowEnd(int terminator) {
    if (text.find_first_not_of(' ') != std::string::npos) {
      // The texts stay where they are until the next row.
      fields.clear();
      std::size_t start = 0;
      for (const auto& [end, fieldLine] : ends) {
        fields.push_back({std::string_view(text).substr(start, end - start), fieldLine});
        start = end;
      }
      each(fields);
    }
    text.clear();
    ends.clear();
    if (terminator == '\n' && afterCr) {
      afterCr = false;
      return;
    }
    if (terminator == '\r' || terminator == '\n') ++line;
    afterCr = terminator == '\r';
  }

  static void onField(void* bytes, std::size_t length, void* self) {
    static_cast<Reader*>(self)->field({static_cast<const char*>(bytes), length});
  }
  static void onRowEnd(int terminator, void* self) { static_cast<Reader*>(self)->rowEnd(terminator); }
};

int noBlanks(unsigned char) { return 0; }

}  // namespace

CsvError readCsv(std::string_view text, char separator, const std::function<void(CsvRow)>& each) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0) return {1, "out of memory"};
  std::unique_ptr<csv_parser, void (*)(csv_parser*)> owner(&parser, csv_free);
  // Blanks around a field are its own: a service may begin with one.
  csv_set_space_func(&parser, noBlanks);
  csv_set_delim(&parser, static_cast<unsigned char>(separator));
  Reader reader(each);
  const std::size_t read = csv_parse(&parser, text.data(), text.size(), Reader::onField, Reader::onRowEnd, &reader);
  if (read != text.size()) {
    const int status = csv_error(&parser);
    return {1 + Reader::lineEnds(text.substr(0, read)),
            status == CSV_EPARSE ? "a quote inside an unquoted field, or text after a closing quote"
                                 : csv_strerror(status)};
  }
  if (csv_fini(&parser, Reader::onField, Reader::onRowEnd, &reader) != 0 || csv_error(&parser) == CSV_EPARSE) {
    return {reader.line, "a quoted field that is never closed"};
  }
  return {};
}

}  // namespace tanvel
