// Each data file's layout as text, one record a line.
#include "formats/DataFileText.h"

#include <algorithm>
#include <cstdio>

#include "core/Cp437.h"
#include "core/Failure.h"
#include "data/DirectoryEntry.h"
#include "data/LogRecord.h"
#include "data/PresetsFile.h"

namespace tanvel {
namespace {

std::string_view baseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<DataFileKind> kindByName(std::string_view path) {
  const std::string_view base = baseName(path);
  if (std::optional<DataFileName> file = dataFileName(base)) return file->kind;
  // git diff hands a textconv driver a temporary copy: NAME in a folder of its own, or,
  // before git 2.38 or so, XXXXXX_NAME.
  if (base.size() > 7 && base[6] == '_') {
    if (std::optional<DataFileName> file = dataFileName(base.substr(7))) return file->kind;
  }
  return std::nullopt;
}

bool allZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Every slot's number field blanks and digits as the program writes them, at least one
// with a digit, slots of zero bytes aside.
bool looksLikeDirectory(std::string_view bytes) {
  bool numbered = false;
  for (std::size_t at = 0; at + DirectoryEntry::size <= bytes.size(); at += DirectoryEntry::size) {
    const std::string_view slot = bytes.substr(at, DirectoryEntry::size);
    if (allZero(slot)) continue;
    for (char c : slot.substr(0, DirectoryEntry::numberWidth)) {
      if (c != ' ' && !digit(c)) return false;
      numbered = numbered || digit(c);
    }
  }
  return numbered;
}

// Every record's two numbers followed by the two blanks the program writes after them.
bool looksLikeRecords(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += LogRecord::size) {
    const std::string_view record = bytes.substr(at, LogRecord::size);
    if (allZero(record)) continue;
    if (record.substr(LogRecord::mileageOffset + 4, 2) != "  " || record.substr(LogRecord::costOffset + 4, 2) != "  ") {
      return false;
    }
  }
  return true;
}

// A stored field in UTF-8 without the blanks that fill it out, then filled out again
// to its width in characters (each stored byte is one character).
std::string field(std::string_view stored, std::size_t width) {
  std::size_t used = stored.size();
  while (used > 0 && (stored[used - 1] == ' ' || stored[used - 1] == '\0')) --used;
  std::string text = cp437ToUtf8(stored.substr(0, used));
  return text + std::string(width > used ? width - used : 0, ' ');
}

std::string rightAligned(std::string text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

void addLine(std::string& out, std::string line) {
  const std::size_t end = line.find_last_not_of(' ');
  line.erase(end == std::string::npos ? 0 : end + 1);
  out += line + "\n";
}

std::string recordsText(std::string_view bytes, const NumberText& number) {
  std::string out;
  addLine(out, "# record  date      mileage     " + field("service", LogRecord::serviceWidth) + "  cost");
  int n = 0;
  for (std::size_t at = 0; at < bytes.size(); at += LogRecord::size) {
    LogRecord record;
    const std::string_view stored = bytes.substr(at, LogRecord::size);
    std::copy(stored.begin(), stored.end(), record.bytes.begin());
    std::string line = rightAligned(std::to_string(++n), 8) + "  ";
    if (allZero(stored)) {
      addLine(out, line + "(empty)");
      continue;
    }
    line += field(record.date(), LogRecord::dateWidth) + "  " + rightAligned(number(record.mileage()), 10) + "  " +
            field(record.service(), LogRecord::serviceWidth) + "  " + number(record.cost());
    if (stored.size() < LogRecord::size) line += "  (the file ends " + std::to_string(stored.size()) + " bytes in)";
    addLine(out, line);
  }
  return out;
}

std::string directoryText(std::string_view bytes) {
  std::string out;
  addLine(out, "# slot  number  " + field("name", DirectoryEntry::nameWidth) + "  last entry");
  int n = 0;
  // The blocks' bytes after the last whole slot are the file's filling.
  for (std::size_t at = 0; at + DirectoryEntry::size <= bytes.size(); at += DirectoryEntry::size) {
    DirectoryEntry entry;
    const std::string_view stored = bytes.substr(at, DirectoryEntry::size);
    std::copy(stored.begin(), stored.end(), entry.bytes.begin());
    std::string line = rightAligned(std::to_string(++n), 6) + "  ";
    if (allZero(stored)) {
      addLine(out, line + "(empty)");
      continue;
    }
    addLine(out, line + field(entry.number(), 6) + "  " + field(entry.name(), DirectoryEntry::nameWidth) + "  " +
                     field(entry.lastEntry(), DirectoryEntry::lastEntryWidth));
  }
  return out;
}

std::string presetsText(std::string_view bytes) {
  std::string out = "# key  text\n";
  try {
    const PresetTable table = parsePresets(bytes);
    for (int k = 1; k <= 10; ++k) {
      addLine(out, rightAligned("F" + std::to_string(k), 5) + "  " + cp437ToUtf8(table.entry(k)));
    }
    return out;
  } catch (const Failure&) {
    // Fewer than ten entries: what the file holds, line by line.
  }
  out = "# not ten presets; the file's lines as they are\n";
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out += cp437ToUtf8(line) + "\n";
    start = end + 1;
  }
  return out;
}

std::string hexText(std::string_view bytes) {
  std::string out = "# not a data file of TANVEL; its bytes in hex\n";
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    char offset[24];
    std::snprintf(offset, sizeof offset, "%08zx ", at);
    out += offset;
    for (std::size_t i = at; i < std::min(at + 16, bytes.size()); ++i) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(bytes[i]));
      out += hex;
    }
    out += "\n";
  }
  return out;
}

}  // namespace

std::optional<DataFileKind> shownKind(std::string_view path, std::string_view bytes) {
  if (std::optional<DataFileKind> kind = kindByName(path)) return kind;
  if (bytes.empty()) return std::nullopt;
  if (bytes.size() % 128 == 0) {
    if (looksLikeDirectory(bytes)) return DataFileKind::directory;
    if (looksLikeRecords(bytes)) return DataFileKind::records;
  }
  if (bytes.front() == '"') return DataFileKind::presets;
  return std::nullopt;
}

std::string dataFileText(std::string_view path, std::string_view bytes, const NumberText& number) {
  const std::optional<DataFileKind> kind = shownKind(path, bytes);
  if (!kind) return bytes.empty() ? std::string() : hexText(bytes);
  switch (*kind) {
    case DataFileKind::records: return recordsText(bytes, number);
    case DataFileKind::directory: return directoryText(bytes);
    case DataFileKind::presets: return presetsText(bytes);
    case DataFileKind::intervals:
    case DataFileKind::units:
    case DataFileKind::fuel: return std::string(bytes);
  }
  return {};
}

}  // namespace tanvel
