#include "data/PresetsFile.h"

#include "console/Console.h"
#include "platform/Files.h"

namespace tanvel {
namespace {

class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : text_(text) {}

  std::string next() {
    while (more() && peek() == ' ') ++pos_;
    if (!more()) throw Failure{62, "loadPresets"};
    return peek() == '"' ? quoted() : unquoted();
  }

 private:
  bool more() const { return pos_ < text_.size(); }
  char peek() const { return text_[pos_]; }

  // The line end after an item: CR and the LF after it.
  void takeLineEnd() {
    ++pos_;
    if (more() && peek() == '\n') ++pos_;
  }

  std::string quoted() {
    ++pos_;
    std::string item;
    while (more() && peek() != '"') {
      if (item.size() == longestText) return item;  // the rest is read as the next item
      if (peek() != '\0') item += peek();
      ++pos_;
    }
    if (!more()) return item;
    ++pos_;
    while (more() && peek() == ' ') ++pos_;
    if (more() && peek() == ',') {
      ++pos_;
    } else if (more() && peek() == '\r') {
      takeLineEnd();
    }
    return item;
  }

  std::string unquoted() {
    std::string item;
    bool cut = false;
    while (more() && peek() != ',' && peek() != '\r') {
      if (item.size() == longestText) {
        cut = true;  // the rest is read as the next item
        break;
      }
      item += peek();
      ++pos_;
    }
    if (!cut && more()) {
      if (peek() == ',') {
        ++pos_;
      } else {
        takeLineEnd();
      }
    }
    std::size_t last = item.find_last_not_of(' ');
    item.erase(last == std::string::npos ? 0 : last + 1);
    return item;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

PresetTable parsePresets(std::string_view contents) {
  PresetTable table;
  ItemReader reader(contents);
  for (std::string& entry : table.entries) entry = reader.next();
  return table;
}

std::string presetsFileContents(const PresetTable& table) {
  std::string out;
  for (const std::string& entry : table.entries) out += "\"" + entry + "\"\r\n";
  return out;
}

void loadPresets(Console& console, PresetTable& table) {
  table = parsePresets(readWholeFile(presetsFileName, "loadPresets"));
  for (int k = 1; k <= 10; ++k) console.bindKey(k, table.entry(k));
}

void savePresets(const PresetTable& table) {
  replaceFile(presetsFileName, presetsFileContents(table), "savePresets");
}

}  // namespace tanvel
