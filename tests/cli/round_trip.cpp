// export csv, then import csv (--lenient --keep-order --allow-duplicates) into an empty log: the date, mileage, service
// and cost fields come back byte for byte, over random logs.
#include <gtest/gtest.h>

#include <random>

#include "cli/CliRun.h"
#include "support/DataFiles.h"

namespace tanvel::test {
namespace {

// A text of code page 437 bytes, zero bytes among them, its length up to the field's
// width, filled out with blanks as stored; now and then a date as people type it. Zeros
// after the text's last other byte are filling, which an export leaves out: blanks there.
std::string randomText(std::mt19937& random, std::size_t width) {
  if (width == 8 && random() % 3 == 0) {
    static const char* dates[] = {"01-15-85", "1/5/1985", "12-31-99", "2-29-24 ", "6-1-05  "};
    return dates[random() % 5];
  }
  std::string text(random() % (width + 1), ' ');
  for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? 32 + random() % 95 : random() % 256);
  for (auto c = text.rbegin(); c != text.rend() && (*c == ' ' || *c == '\0'); ++c) *c = ' ';
  return text;
}

// A number the packed format and an IEEE single both hold exactly: 0, or any sign and
// fraction with an exponent byte from 3 to 255 (IEEE exponents 1 to 253).
std::string randomNumber(std::mt19937& random) {
  if (random() % 8 == 0) return std::string(4, '\0');
  std::string bytes(4, '\0');
  for (int i = 0; i < 3; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(random() % 256);
  bytes[3] = static_cast<char>(3 + random() % 253);
  return bytes;
}

std::string randomRecord(std::mt19937& random) {
  std::string record(128, '\0');
  std::string date = randomText(random, 8);
  if (!date.empty() && date[0] == '\0') date[0] = ' ';
  record.replace(0, 4, randomNumber(random));
  record.replace(4, 2, "  ");
  record.replace(6, 8, padded(date, 8));
  record.replace(14, 47, padded(randomText(random, 47), 47));
  record.replace(61, 4, randomNumber(random));
  record.replace(65, 2, "  ");
  return record;
}

TEST(RoundTrip, ExportThenImportGivesBackTheFieldsOverRandomLogs) {
  TempFolder folder;
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "From", "03-07-1985"), slotBytes(2, "To", "new log")}));
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::string log;
    const int count = 1 + static_cast<int>(random() % 60);
    for (int k = 0; k < count; ++k) log += randomRecord(random);
    folder.write("TNVL1.DAT", log);
    folder.write("TNVL2.DAT", "");

    const CliRun exported = runCli({"export", "csv", "--log", "1", "-o", "log.csv"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // A random log has mileages below 1, which only --lenient takes; its records are in
    // no date order, and may repeat.
    const CliRun imported =
        runCli({"import", "csv", "--log", "2", "log.csv", "--lenient", "--keep-order", "--allow-duplicates"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    const std::string back = folder.read("TNVL2.DAT");
    ASSERT_EQ(back.size(), log.size());
    // Bytes 67 on were never given a value: an imported record has zero bytes there.
    for (std::size_t k = 0; k < log.size(); k += 128) {
      EXPECT_EQ(back.substr(k, 67), log.substr(k, 67)) << "record " << k / 128 + 1;
    }
  }
}

}  // namespace
}  // namespace tanvel::test
