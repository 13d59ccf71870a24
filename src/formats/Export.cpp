// A log as CSV, and a folder as JSON written as it goes.
#include "formats/Export.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "formats/Json.h"
#include "core/Date.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "core/Cp437.h"

namespace tanvel {
namespace {

// A CSV field (RFC 4180), quoted where it holds a comma, a quote, CR or LF, its quotes
// doubled.
void appendCsvField(std::string& out, std::string_view field) {
  bool quoted = false;
  for (char c : field) quoted = quoted || c == ',' || c == '"' || c == '\r' || c == '\n';
  if (!quoted) {
    out += field;
    return;
  }
  out += '"';
  for (std::size_t start = 0;;) {
    const std::size_t quote = std::min(field.find('"', start), field.size());
    out.append(field, start, quote - start);
    if (quote == field.size()) break;
    out += "\"\"";
    start = quote + 1;
  }
  out += '"';
}

// A stored text in UTF-8 as fieldText gives it, but each zero byte inside it written
// as zeroByteSign, so that an import gives the byte back.
std::string csvText(std::string_view stored) {
  const std::string_view text = trimmedField(stored);
  if (text.find('\0') == std::string_view::npos) return cp437ToUtf8(text);
  std::string out;
  for (std::size_t start = 0;;) {
    const std::size_t zero = std::min(text.find('\0', start), text.size());
    out += cp437ToUtf8(text.substr(start, zero - start));
    if (zero == text.size()) return out;
    out += zeroByteSign;
    start = zero + 1;
  }
}

// A stored text as its field: printable ASCII, as most texts are, is its own UTF-8 and
// goes across as it stands.
void appendCsvText(std::string& out, std::string_view stored) {
  // What each byte asks for: 1 a conversion (not printable ASCII), 2 quotes.
  static constexpr auto kinds = [] {
    std::array<std::uint8_t, 256> k{};
    for (int c = 0; c < 256; ++c) k[static_cast<std::size_t>(c)] = c < 32 || c >= 127 ? 1 : 0;
    k[','] = k['"'] = 2;
    return k;
  }();
  const std::string_view text = trimmedField(stored);
  unsigned kind = 0;
  for (char c : text) kind |= kinds[static_cast<std::uint8_t>(c)];
  if (kind & 1) {
    appendCsvField(out, csvText(stored));
  } else if (kind & 2) {
    appendCsvField(out, text);
  } else {
    out += text;
  }
}

std::string isoOf(const LogRecord& record, int currentYear) {
  const auto date = monthDayYear(record.date(), currentYear);
  return date ? isoText(*date) : std::string();
}

void appendCsvRow(std::string& out, const LogRecord& record, int number, int currentYear) {
  out += isoOf(record, currentYear);
  out += ',';
  out += decimalText(record.mileage());
  out += ',';
  appendCsvText(out, record.service());
  out += ",,";
  out += decimalText(record.cost());
  out += ',';
  out += std::to_string(number);
  out += ',';
  appendCsvText(out, record.date());
}

}  // namespace

std::string recordCsvRow(const LogRecord& record, int number, int currentYear) {
  std::string row;
  appendCsvRow(row, record, number, currentYear);
  return row;
}

LogCsvWriter::LogCsvWriter(int currentYear, bool bom, std::size_t records) : currentYear_(currentYear) {
  out_.reserve(64 + records * 96);
  if (bom) out_ += "\xEF\xBB\xBF";
  out_ += csvHeader;
  out_ += "\r\n";
}

void LogCsvWriter::add(const LogRecord& record, int number) {
  appendCsvRow(out_, record, number, currentYear_);
  out_ += "\r\n";
  ++rows_;
}

std::string logCsv(const std::vector<NumberedRecord>& records, int currentYear, bool bom) {
  LogCsvWriter csv(currentYear, bom, records.size());
  for (const NumberedRecord& r : records) csv.add(r.record, r.number);
  return csv.take();
}

std::string logCsvFileName(const LogSlot& log) {
  char number[16];
  std::snprintf(number, sizeof number, "%02d", log.slot);
  std::string name = fieldText(log.entry.name());
  for (char& c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) c = '_';
  }
  return std::string(number) + (name.empty() ? "" : " " + name) + ".csv";
}

namespace {

void appendMember(std::string& out, const char* key, std::string_view text) {
  out += '"';
  out += key;
  out += "\": ";
  appendJsonString(out, text);
}

}  // namespace

// Written as it goes, one record a line: building the whole document as a tree first
// took three times what the export of a full log may take.
std::string folderJson(const PresetTable& presets, const std::vector<ExportedLog>& logs, int currentYear) {
  std::string out = "{\n" + jsonDocumentHead(exportKind, exportVersion);
  out += "  \"presets\": [";
  for (int k = 1; k <= 10; ++k) {
    out += k == 1 ? "\n    {" : ",\n    {";
    appendMember(out, "key", "F" + std::to_string(k));
    out += ", ";
    appendMember(out, "text", fieldText(presets.entry(k)));
    out += ", ";
    appendMember(out, "storedText", cp437ToUtf8(presets.entry(k)));
    out += '}';
  }
  out += "\n  ],\n  \"logs\": [";
  for (std::size_t l = 0; l < logs.size(); ++l) {
    const ExportedLog& exported = logs[l];
    out += l == 0 ? "\n    {\n" : ",\n    {\n";
    appendLogMembers(out, exported.log.slot, exported.log.entry, currentYear, "      ");
    out += "      \"units\": " + unitsJsonText(exported.units) + ",\n";
    out += "      \"records\": [";
    out.reserve(out.size() + exported.records.size() * 200);
    for (std::size_t i = 0; i < exported.records.size(); ++i) {
      out += i == 0 ? "\n        " : ",\n        ";
      appendRecordJson(out, exported.records[i], currentYear);
    }
    out += exported.records.empty() ? "]\n    }" : "\n      ]\n    }";
  }
  out += logs.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

}  // namespace tanvel
