// The command line's JSON: the documents' head, the one number rule, a record's and a log's shape.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/LogUnits.h"
#include "core/Numbers.h"
#include "data/DirectoryEntry.h"
#include "data/LogRecord.h"

namespace tanvel {

// Keys in the order they are written.
using Json = nlohmann::ordered_json;

// The one number rule of every JSON document: a whole number below 1e16 as an integer,
// anything else as the double it is. A stored single is first the shortest decimal
// that reads back to it (decimalText, the CSV's text), which is also what a document
// written as it goes prints.
inline Json jsonNumber(double value) {
  if (std::fabs(value) < 1e16 && value == std::trunc(value)) return static_cast<std::int64_t>(value);
  return value;
}
inline Json jsonNumber(float value) {
  if (std::fabs(value) < 1e16f && value == std::trunc(value)) return static_cast<std::int64_t>(value);
  return jsonNumber(std::stod(decimalText(value)));
}

// Every JSON document of the command line is one object that begins with the same three
// members, so that a script can tell what it reads before it reads it:
//   "format": "tanvel-KIND"   what the document is (tanvel-export, tanvel-due, ...)
//   "version": N              the shape of that kind, raised when its members change
//   "units": {"distance": "km", "volume": "L", "currency": "€"}   what the log's figures
//                             count (units.txt; miles, gal and $ for a log it does not
//                             name, as the screens' labels say); a document of several
//                             logs gives each log its own, and this head the defaults
// and then its own members. doc/tanvel-KIND.schema.json describes each kind, the
// conventions of its texts and dates too:
//   text + storedText   a stored text twice: without the blanks that fill its field out,
//                       and exactly as stored, every byte as the screen shows it (so as
//                       many characters as the field has bytes); "service" and
//                       "storedService", "name" and "storedName", ...
//   date + storedDate   a stored date as YYYY-MM-DD, or null where it reads as no date,
//                       and the stored text exactly; "lastDate" and "storedLastDate", ...
//   numbers             counts, slots and log numbers as JSON integers; stored figures as
//                       jsonNumber gives them.
Json jsonDocument(std::string_view kind, int version, const LogUnits& units = {});
// The same three members as text, each on a line of its own indented by two blanks and
// ended by ",\n", for a document written as it goes.
std::string jsonDocumentHead(std::string_view kind, int version, const LogUnits& units = {});
// The units member: {"distance": "km", "volume": "L", "currency": "€"}.
Json unitsJson(const LogUnits& units);
// The same on one line, for a document written as it goes.
std::string unitsJsonText(const LogUnits& units);

// A stored date as the ISO member takes it: YYYY-MM-DD where it reads as month-day-year
// (two-digit years against currentYear, monthDayYear), otherwise null.
Json jsonDate(std::string_view stored, int currentYear);

// A record as JSON, the one shape every command gives a record in (the export's schema,
// doc/tanvel-export.schema.json, describes it as $defs/record), on one line at the end
// of `out`:
//   {"record": 2, "date": null, "storedDate": "6/30/198", "mileage": 12500,
//    "service": "Tires", "storedService": "Tires" and 42 blanks, "cost": 240}
void appendRecordJson(std::string& out, const NumberedRecord& record, int currentYear);

// A log of the directory as JSON, without its records: its slot, the number field (as
// the number its digits make, null when it has none, and stored), its name and the date
// of its last entry ("new log" reads as no date):
//   {"slot": 1, "number": 1, "storedNumber": " 1 ", "name": "Blue van",
//    "storedName": ..., "lastEntry": "1985-03-07", "storedLastEntry": "03-07-1985"}
Json logJson(int slot, const DirectoryEntry& entry, int currentYear);
// Its members as lines of text, each indented by `indent` and ended by ",\n".
void appendLogMembers(std::string& out, int slot, const DirectoryEntry& entry, int currentYear,
                      std::string_view indent);

// A double as a tree's dump writes it (the library's own shortest digits, null for what
// is not finite), for a document written as it goes.
void appendJsonDouble(std::string& out, double value);

// A JSON string: the text is UTF-8 already; quotes, backslashes and control characters
// are escaped.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace tanvel
