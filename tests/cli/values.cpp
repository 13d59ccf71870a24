// The JSON shapes, the stored dates and the texts of the CSV and JSON files, as tables.
#include <gtest/gtest.h>

#include "core/Cp437.h"
#include "core/Date.h"
#include "core/Text.h"
#include "formats/Json.h"
#include "platform/Utf8.h"
#include "support/DataFiles.h"

namespace tanvel {
namespace {

// A record's shape as a tree, member by member, for the line the export writes to agree with.
Json recordTree(const NumberedRecord& r, int currentYear) {
  return Json{{"record", r.number},
              {"date", jsonDate(r.record.date(), currentYear)},
              {"storedDate", cp437ToUtf8(r.record.date())},
              {"mileage", jsonNumber(r.record.mileage())},
              {"service", fieldText(r.record.service())},
              {"storedService", cp437ToUtf8(r.record.service())},
              {"cost", jsonNumber(r.record.cost())}};
}

// A record's JSON as a value for a document and as the line the export streams: one
// shape, the same numbers.
TEST(Values, ARecordHasOneJsonShape) {
  const std::string records[] = {
      test::recordBytes(12500, "6/30/198", "Tires, \"front\"", 240),
      test::recordBytes(1e20f, "01-01-27", "Wax \x01", 0.1f),
      test::recordBytes(9.9e-5f, "12-31-26", "", 1e15f),
  };
  for (const std::string& bytes : records) {
    const NumberedRecord record{7, test::recordOf(bytes, 1)};
    SCOPED_TRACE(bytes.substr(4, 8));
    const Json tree = recordTree(record, 2026);
    std::string line;
    appendRecordJson(line, record, 2026);
    EXPECT_EQ(Json::parse(line), tree) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    std::vector<std::string> keys;
    for (const auto& member : tree.items()) keys.push_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"record", "date", "storedDate", "mileage", "service", "storedService",
                                              "cost"}));
  }
}

// A log's members likewise; its number is the digits that name the record file.
TEST(Values, ALogHasOneJsonShape) {
  struct Case {
    std::string slot;
    Json number;
    Json lastEntry;
  };
  const Case cases[] = {
      {test::slotBytes(3, "Blue van", "03-07-1985"), 3, "1985-03-07"},
      {test::slotBytes(12, "Citro\x89n", "new log"), 12, nullptr},
      {"x?y" + test::padded("", 55) + "12-31-2026", nullptr, "2026-12-31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot.substr(0, 3));
    DirectoryEntry entry;
    std::copy(c.slot.begin(), c.slot.end(), entry.bytes.begin());
    const Json tree = logJson(7, entry, 2026);
    std::string lines = "{\n";
    appendLogMembers(lines, 7, entry, 2026, "  ");
    lines += "  \"end\": 0\n}";
    Json parsed = Json::parse(lines);
    parsed.erase("end");
    EXPECT_EQ(parsed, tree) << lines;
    EXPECT_EQ(tree["number"], c.number);
    EXPECT_EQ(tree["storedNumber"], c.slot.substr(0, 3));
    EXPECT_EQ(tree["lastEntry"], c.lastEntry);
  }
}

TEST(Values, StoredDatesReadAsMonthDayYear) {
  const std::pair<const char*, const char*> cases[] = {
      {"01-15-85", "1985-01-15"}, {"1/5/85  ", "1985-01-05"}, {"12-31-26", "2026-12-31"}, {"01-01-27", "1927-01-01"},
      {"1-5-2030", "2030-01-05"}, {"2-29-24 ", "2024-02-29"}, {"2-29-23 ", ""},           {"02-29-00", "2000-02-29"},
      {"13-01-85", ""},           {"1-5/85  ", ""},           {" 1-5-85 ", ""},           {"1-5-185 ", ""},
      {"01.15.85", ""},           {"spring  ", ""},           {"        ", ""},
  };
  for (const auto& [stored, iso] : cases) {
    SCOPED_TRACE(stored);
    const auto date = monthDayYear(stored, 2026);
    EXPECT_EQ(date ? isoText(*date) : "", iso);
  }
  EXPECT_EQ(storedDateText(*isoDate("2024-03-07")), "03-07-24");
  EXPECT_FALSE(isoDate("2024-3-07"));
  EXPECT_FALSE(isoDate("2023-02-29"));
}

TEST(Values, TextsGoBetweenCodePage437AndUtf8) {
  EXPECT_EQ(fieldText(std::string("Citro\x89n\x01\x0D\x7F\xFF\0  ", 13)), "Citro\xC3\xABn\xE2\x98\xBA\xE2\x99\xAA\xE2\x8C\x82\xC2\xA0");
  EXPECT_EQ(storedTextOfUtf8("Citro\xC3\xABn\xE2\x98\xBA\r  ").bytes, "Citro\x89n\x01\r");
  EXPECT_EQ(storedTextOfUtf8("\xCE\xB2").bytes, "\xE1");  // Greek beta: the byte of sharp s
  EXPECT_EQ(storedTextOfUtf8("\xED\xA0\x80").problem, "not valid UTF-8");  // a surrogate
  EXPECT_EQ(storedTextOfUtf8("\xC0\xAF").problem, "not valid UTF-8");      // an overlong slash
  EXPECT_EQ(storedTextOfUtf8("\xE2\x82\xAC").problem, "\"\xE2\x82\xAC\" (U+20AC) is not in code page 437");
}

}  // namespace
}  // namespace tanvel
