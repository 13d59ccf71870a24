// tanstrg.dat read, never past presetsReadLimit, and saved.
#include "data/PresetsFile.h"

#include <algorithm>
#include <utility>

#include "console/Format.h"
#include "core/Failure.h"
#include "platform/Files.h"

namespace tanvel {
namespace {

// Reads items from the bytes a source hands out piece by piece, asking for the next
// piece only when it has used the last: the file is read only as far as the ten items
// need, whatever follows them (a file of gigabytes, say), and never past
// presetsReadLimit, where blanks before an item or zero bytes inside quotes would
// otherwise be read to the file's end.
class ItemReader {
 public:
  explicit ItemReader(PresetSource source) : source_(std::move(source)) {}

  std::string next() {
    while (more() && peek() == ' ') ++pos_;
    if (!more()) throw Failure{Failure::inputPastEnd, "loadPresets"};
    return peek() == '"' ? quoted() : unquoted();
  }

 private:
  bool more() {
    if (pos_ < text_.size()) return true;
    if (!ended_) {
      text_ = taken_ < presetsReadLimit ? source_().substr(0, presetsReadLimit - taken_) : std::string_view();
      taken_ += text_.size();
      pos_ = 0;
      ended_ = text_.empty();
    }
    return !ended_;
  }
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

  PresetSource source_;
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t taken_ = 0;
  bool ended_ = false;
};

}  // namespace

// A tree installed with a prefix of its own (cmake --install --prefix) has it beside the
// program, <prefix>/bin/tanvel and <prefix>/share/tanvel/tanstrg.dat; the build folder
// has a copy in share/tanvel/ beside its program; otherwise it is where the build put
// the prefix.
std::string shippedFile(std::string_view name) {
  const std::string installed = TANVEL_DATADIR "/tanvel/" + std::string(name);
  const std::string relative = TANVEL_RELATIVE_DATADIR;
  std::string folder = programPath();
  if (folder.empty() || relative.empty() || relative.front() == '/') return installed;
  std::string found;
  for (int up = 0; up < 2; ++up) {
    folder.erase(std::min(folder.size(), folder.rfind('/')));
    const std::string candidate = folder + "/" + relative + "/tanvel/" + std::string(name);
    if (readable(candidate)) found = candidate;
  }
  return found.empty() ? installed : found;
}

std::string shippedPresets() { return shippedFile(presetsFileName); }

namespace {

std::string missingPresetsDetail() {
  std::string folder = currentFolder();
  if (folder.empty()) folder = ".";
  return std::string("the presets file ") + presetsFileName + " is not in " + folder +
         "; a copy of the shipped one is " + shippedPresets() + " (tanvel init " + shellWord(folder) +
         " copies it in)";
}

}  // namespace

PresetTable parsePresets(PresetSource source) {
  PresetTable table;
  ItemReader reader(std::move(source));
  for (std::string& entry : table.entries) entry = reader.next();
  return table;
}

PresetTable parsePresets(std::string_view contents) {
  return parsePresets([contents, given = false]() mutable {
    if (given) return std::string_view();
    given = true;
    return contents;
  });
}

std::string presetsFileContents(const PresetTable& table) {
  std::string out;
  for (const std::string& entry : table.entries) out += "\"" + entry + "\"\r\n";
  return out;
}

PresetTable readPresets() {
  if (namesMatching(presetsFileName).empty()) throw Failure{Failure::fileNotFound, "loadPresets", missingPresetsDetail()};
  FileReader file(presetsFileName, "loadPresets");
  return parsePresets([&file] { return file.next(); });
}

PresetsFound presetsIfAny() {
  try {
    return {readPresets(), {}};
  } catch (const Failure& f) {
    if (f.code == Failure::fileNotFound) return {};
    return {std::nullopt, std::string(presetsFileName) + ": " + failureText(f)};
  }
}

void savePresets(const PresetTable& table) {
  replaceFile(presetsFileName, presetsFileContents(table), "savePresets");
}

}  // namespace tanvel
