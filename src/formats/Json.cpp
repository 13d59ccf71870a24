// The JSON shapes of a record and a log, the documents' head and JSON strings.
#include "formats/Json.h"

#include <cstdio>

#include "core/Text.h"
#include "core/Cp437.h"
#include "core/Date.h"

namespace tanvel {
namespace {

// The members of a record's and of a log's JSON, in order, given to `to` as a line (or,
// for a log, a tree) takes them: the one place each shape is written.
template <typename Members>
void recordMembers(Members& to, const NumberedRecord& r, int currentYear) {
  // The order of these calls is the order of the members in the output. Mileage and cost go
  // through number(), which LineMembers has and TreeMembers has not, so a record needs a writer
  // that offers it.
  to.integer("record", r.number);
  to.date("date", "storedDate", r.record.date(), currentYear);
  to.number("mileage", r.record.mileage());
  to.text("service", "storedService", r.record.service());
  to.number("cost", r.record.cost());
}

template <typename Members>
void logMembers(Members& to, int slot, const DirectoryEntry& entry, int currentYear) {
  to.integer("slot", slot);
  // The digits that name the record file, as recordFileName takes them.
  std::string digits;
  // Blanks and other characters are dropped wherever they stand, so " 1 " gives 1 and "1 2" would
  // give 12.
  for (char c : entry.number()) {
    if (c >= '0' && c <= '9') digits += c;
  }
  // std::stoll throws on an empty string, so a field without digits becomes null here;
  // storedNumber still shows what it held.
  if (digits.empty()) {
    to.null("number");
  } else {
    to.integer("number", std::stoll(digits));  // three bytes at most
  }
  to.stored("storedNumber", entry.number());
  to.text("name", "storedName", entry.name());
  to.date("lastEntry", "storedLastEntry", entry.lastEntry(), currentYear);
}

// The empty string stands for a field that reads as no date. jsonDate and LineMembers::date both
// turn it into null, which keeps the tree and the written text alike.
std::string isoOrEmpty(std::string_view stored, int currentYear) {
  const auto date = monthDayYear(stored, currentYear);
  return date ? isoText(*date) : std::string();
}

// Writes into a tree the caller owns, which must already be an object. ordered_json appends a new
// key at the end, so the order of the calls becomes the order of the members.
struct TreeMembers {
  Json& json;
  void integer(const char* key, long long value) { json[key] = value; }
  void null(const char* key) { json[key] = nullptr; }
  void stored(const char* key, std::string_view field) { json[key] = cp437ToUtf8(field); }
  void text(const char* key, const char* storedKey, std::string_view field) {
    json[key] = fieldText(field);
    stored(storedKey, field);
  }
  void date(const char* key, const char* storedKey, std::string_view field, int currentYear) {
    json[key] = jsonDate(field, currentYear);
    stored(storedKey, field);
  }
};

// "key": value, `separator` between members; a number as the CSV's text, which is
// jsonNumber's rule as it stands.
struct LineMembers {
  // Both the output and the separator's characters belong to the caller and must outlive this
  // object.
  std::string& out;
  std::string_view separator;
  bool first = true;
  // Each member goes through here first, which is what puts separators between members and none
  // before the first. The key is copied unescaped, so it must hold no quote, backslash or control
  // character.
  void key(const char* key) {
    if (!first) out += separator;
    first = false;
    out += '"';
    out += key;
    out += "\": ";
  }
  void integer(const char* name, long long value) {
    key(name);
    out += std::to_string(value);
  }
  void null(const char* name) {
    key(name);
    out += "null";
  }
  void stored(const char* name, std::string_view field) {
    key(name);
    appendJsonString(out, cp437ToUtf8(field));
  }
  void text(const char* name, const char* storedName, std::string_view field) {
    key(name);
    appendJsonString(out, fieldText(field));
    stored(storedName, field);
  }
  void date(const char* name, const char* storedName, std::string_view field, int currentYear) {
    const std::string iso = isoOrEmpty(field, currentYear);
    key(name);
    if (iso.empty()) {
      out += "null";
    } else {
      appendJsonString(out, iso);
    }
    stored(storedName, field);
  }
  void number(const char* name, float value) {
    key(name);
    // Written without quotes, so it relies on decimalText giving a valid JSON number.
    out += decimalText(value);
  }
};



}  // namespace

Json unitsJson(const LogUnits& units) {
  return Json{{"distance", distanceName(units.distance)},
              {"volume", volumeName(units.volume)},
              {"currency", currencySymbol(units.currency)}};
}

Json jsonDocument(std::string_view kind, int version, const LogUnits& units) {
  return Json{{"format", "tanvel-" + std::string(kind)}, {"version", version}, {"units", unitsJson(units)}};
}

std::string jsonDocumentHead(std::string_view kind, int version, const LogUnits& units) {
  std::string out = "  \"format\": ";
  appendJsonString(out, "tanvel-" + std::string(kind));
  out += ",\n  \"version\": " + std::to_string(version) + ",\n  \"units\": " + unitsJsonText(units) + ",\n";
  return out;
}

// Must keep the same keys in the same order as unitsJson, since jsonDocument uses that one and
// jsonDocumentHead this one for the same member.
std::string unitsJsonText(const LogUnits& units) {
  std::string out = "{\"distance\": ";
  appendJsonString(out, distanceName(units.distance));
  out += ", \"volume\": ";
  appendJsonString(out, volumeName(units.volume));
  out += ", \"currency\": ";
  appendJsonString(out, currencySymbol(units.currency));
  return out + "}";
}

Json jsonDate(std::string_view stored, int currentYear) {
  const std::string iso = isoOrEmpty(stored, currentYear);
  return iso.empty() ? Json(nullptr) : Json(iso);
}

void appendRecordJson(std::string& out, const NumberedRecord& record, int currentYear) {
  out += '{';
  // Braces and a comma with a blank keep the record on one line; no line end is added, so the
  // caller separates the records.
  LineMembers members{out, ", "};
  recordMembers(members, record, currentYear);
  out += '}';
}

Json logJson(int slot, const DirectoryEntry& entry, int currentYear) {
  Json json = Json::object();
  TreeMembers members{json};
  logMembers(members, slot, entry, currentYear);
  return json;
}

void appendLogMembers(std::string& out, int slot, const DirectoryEntry& entry, int currentYear,
                      std::string_view indent) {
  // The separator ends one line and indents the next, so the first indent is written by hand below
  // and the last line end after the members. It is a named string because LineMembers keeps only a
  // view of it.
  const std::string separator = ",\n" + std::string(indent);
  out += indent;
  LineMembers members{out, separator};
  logMembers(members, slot, entry, currentYear);
  out += ",\n";
}

void appendJsonDouble(std::string& out, double value) {
  // The library's to_chars takes finite values only, and JSON has no form for infinity or NaN.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char text[64];
  // The call returns the end of what it wrote, without a terminating null. Whole values keep a
  // fraction here, 3 as 3.0, unlike jsonNumber, which makes them integers.
  out.append(text, nlohmann::detail::to_chars(text, text + sizeof text, value));
}

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    std::size_t run = i;
    // Plain stretches are copied in one piece. The cast matters where char is signed: the bytes of
    // a UTF-8 character above 0x7F would be negative, compare below 0x20 and be escaped one by
    // one.
    while (run < text.size() && text[run] != '"' && text[run] != '\\' && static_cast<unsigned char>(text[run]) >= 0x20) {
      ++run;
    }
    out.append(text.data() + i, run - i);
    // The text ended without another character to escape, so text[run] must not be read.
    if (run == text.size()) break;
    const char c = text[run];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    }
    i = run + 1;
  }
  out += '"';
}

}  // namespace tanvel
