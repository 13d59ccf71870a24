// The record file, its name and its replace.
#include "data/RecordFile.h"

#include <gtest/gtest.h>

#include "data/LogScanner.h"
#include "support/DataFiles.h"
#include "support/Expect.h"
#include "support/SysOverride.h"

namespace tanvel::test {
namespace {

std::string asBytes(const LogRecord& record) { return std::string(record.bytes.data(), record.bytes.size()); }

TEST(LogRecord, FieldsLieAtTheirOffsetsWithBlanksAfterTheNumbers) {
  std::string bytes = recordBytes(3000, "03-07-85", "Oil change", 12.5f);
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x00\x80\x3B\x8C  ", 6));
  EXPECT_EQ(bytes.substr(6, 8), "03-07-85");
  EXPECT_EQ(bytes.substr(14, 47), "Oil change" + std::string(37, ' '));
  EXPECT_EQ(bytes.substr(61, 6), std::string("\x00\x00\x48\x84  ", 6));
  EXPECT_EQ(bytes.substr(67), std::string(61, '\0'));
}

TEST(LogRecord, TextsAreCutOrFilledOutAndTheRestIsLeftAlone) {
  LogRecord record;
  record.bytes.fill('Z');
  record.setDate("03-07-1985");
  record.setService(std::string(50, 's'));
  EXPECT_EQ(record.date(), "03-07-19");
  EXPECT_EQ(record.service(), std::string(47, 's'));
  record.setDate("");
  EXPECT_EQ(record.date(), std::string(8, ' '));
  record.setDate("3-7");
  EXPECT_EQ(record.date(), "3-7     ");
  std::string bytes = asBytes(record);
  EXPECT_EQ(bytes.substr(0, 6), "ZZZZZZ");
  EXPECT_EQ(bytes.substr(61), std::string(67, 'Z'));
}

TEST(LogRecord, NeverWrittenRecordDecodesToZeros) {
  LogRecord record;
  EXPECT_EQ(record.mileage(), 0.0f);
  EXPECT_EQ(record.cost(), 0.0f);
  EXPECT_EQ(record.date()[0], '\0');
}

TEST(RecordFileName, UsesTheDigitsOfTheNumberFieldAlone) {
  struct Case {
    std::string field;
    const char* name;
  } cases[] = {
      {" 1 ", "TNVL1.DAT"},      {" 12", "TNVL12.DAT"},     {"100", "TNVL100.DAT"},
      {"../", "TNVL.DAT"},       {std::string(3, '\0'), "TNVL.DAT"}, {"/1.", "TNVL1.DAT"},
      {"\xB2" "9*", "TNVL9.DAT"}, {"   ", "TNVL.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(recordFileName(c.field), c.name);
  }
}

class RecordFileTest : public ::testing::Test {
 protected:
  TempFolder folder;
  RecordFile file;
};

TEST_F(RecordFileTest, AMissingFileIsCreatedEmpty) {
  file.open(" 3 ");
  EXPECT_TRUE(file.isOpen());
  EXPECT_EQ(folder.names(), std::vector<std::string>{"TNVL3.DAT"});
  EXPECT_EQ(folder.read("TNVL3.DAT"), "");
  EXPECT_EQ(asBytes(file.readRecord(1)), std::string(128, '\0'));
}

TEST_F(RecordFileTest, AnExistingFileIsFoundWithoutRegardToCase) {
  folder.write("tnvl3.dat", recordBytes(1, "a", "b", 2));
  file.open(" 3 ");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"tnvl3.dat"});
  EXPECT_EQ(file.readRecord(1).mileage(), 1.0f);
}

TEST_F(RecordFileTest, ReadsZeroBytesPastTheEndAlsoInsideAShortLastRecord) {
  std::string bytes = recordBytes(5, "03-07-85", "Tires", 9) + std::string(72, 'x');  // 200 bytes
  folder.write("TNVL1.DAT", bytes);
  file.open(" 1 ");
  EXPECT_EQ(asBytes(file.readRecord(1)), bytes.substr(0, 128));
  EXPECT_EQ(asBytes(file.readRecord(2)), std::string(72, 'x') + std::string(56, '\0'));
  EXPECT_EQ(asBytes(file.readRecord(3)), std::string(128, '\0'));
  EXPECT_EQ(asBytes(file.readRecord(32767)), std::string(128, '\0'));
}

TEST_F(RecordFileTest, WritingPastTheEndExtendsTheFileWithAZeroGap) {
  file.open(" 1 ");
  LogRecord record = file.readRecord(4);
  record.setDate("03-07-85");
  record.bytes[100] = 'k';  // travels with the record
  file.writeRecord(4, record);
  std::string bytes = folder.read("TNVL1.DAT");
  ASSERT_EQ(bytes.size(), 4u * 128);
  EXPECT_EQ(bytes.substr(0, 3 * 128), std::string(3 * 128, '\0'));
  EXPECT_EQ(bytes.substr(3 * 128), asBytes(record));
  file.writeRecord(2, file.readRecord(4));
  EXPECT_EQ(folder.read("TNVL1.DAT").substr(128, 128), asBytes(record));
  EXPECT_EQ(folder.read("TNVL1.DAT").size(), 4u * 128);
}

TEST_F(RecordFileTest, RecordNumbersAreRoundedAndChecked) {
  folder.write("TNVL1.DAT", recordBytes(1, "", "", 0) + recordBytes(2, "", "", 0) + recordBytes(3, "", "", 0));
  file.open(" 1 ");
  EXPECT_EQ(file.readRecord(2.5f).mileage(), 3.0f);
  EXPECT_EQ(file.readRecord(1.49f).mileage(), 1.0f);
  struct Case {
    float k;
    int code;
  } cases[] = {{0, 63}, {0.4f, 63}, {-0.4f, 63}, {-1, 5}, {-32768, 5}, {32767.5f, 6}, {-32768.6f, 6},
               {40000, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    EXPECT_FAILURE(c.code, file.readRecord(c.k));
    EXPECT_FAILURE(c.code, file.writeRecord(c.k, LogRecord{}));
  }
  EXPECT_EQ(folder.read("TNVL1.DAT").size(), 3u * 128);
}

std::string numberedRecords(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) bytes += recordBytes(static_cast<float>(n), "01-01-85", "Oil", 1);
  return bytes;
}

// The failure a call throws, to compare one with another.
template <typename Call>
Failure failureOf(Call call) {
  try {
    call();
  } catch (const Failure& failure) {
    return failure;
  }
  ADD_FAILURE() << "no failure";
  return {0};
}

void expectSameFailure(const Failure& got, const Failure& expected) {
  EXPECT_EQ(got.code, expected.code);
  EXPECT_STREQ(got.where, expected.where);
  EXPECT_EQ(got.detail, expected.detail);
}

// The figures walk the stored records where they used to read the file record by record,
// so the walk must hand out what those reads gave and fail where the 32768th read does.
TEST_F(RecordFileTest, TheStoredRecordsWalkAsReadingRecordByRecordDoes) {
  struct Case {
    const char* what;
    std::string bytes;
    int held;  // records the file holds
  } cases[] = {
      {"no file", "", 0},  // first: the others write it
      {"half a last record", numberedRecords(2) + std::string(64, 'x'), 3},
      {"one block", numberedRecords(512), 512},
      {"into a second block", numberedRecords(600), 600},
      {"every record in use", numberedRecords(32767), 32767},
      {"more than can be addressed", numberedRecords(32767) + numberedRecords(3), 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.held > 0) folder.write("TNVL1.DAT", c.bytes);
    ASSERT_EQ(file.openForReading(" 1 "), c.held > 0);
    const RecordsRead stored = file.readAll();
    RecordWalk walk(stored);
    for (int n = 1; n <= RecordsRead::lastRecord; ++n) {
      const LogRecord& record = walk.next();
      if (n <= c.held + 1 || n == RecordsRead::lastRecord) {
        ASSERT_EQ(asBytes(record), asBytes(file.readRecord(static_cast<float>(n)))) << n;
      } else {
        ASSERT_EQ(asBytes(record), std::string(128, '\0')) << n;
      }
    }
    expectSameFailure(failureOf([&] { walk.next(); }), failureOf([&] { file.readRecord(32768); }));
    file.close();
  }
}

TEST_F(RecordFileTest, AFailedReadEndsTheStoredRecordsWhereTheWalkReachesIt) {
  folder.write("TNVL1.DAT", numberedRecords(600));
  file.openForReading(" 1 ");
  Failure expected{0};
  int scannerReads = 0;
  {
    SysOverride sys;
    sys.fail(SysCall::pread, EIO, 2);  // the second block
    LogScanner scanner(file);
    for (int n = 1; n <= 512; ++n) scanner.next();
    expected = failureOf([&] { scanner.next(); });
    sys.clearFailures();
    const int start = sys.count(SysCall::pread);
    LogScanner whole(file);
    while (!whole.next().isFree()) {
    }
    scannerReads = sys.count(SysCall::pread) - start;
  }
  SysOverride sys;
  sys.fail(SysCall::pread, EIO, 2);
  const RecordsRead stored = file.readAll();
  EXPECT_EQ(stored.records.size(), 512u);
  RecordWalk walk(stored);
  for (int n = 1; n <= 512; ++n) EXPECT_EQ(walk.next().mileage(), static_cast<float>(n));
  expectSameFailure(failureOf([&] { walk.next(); }), expected);
  EXPECT_EQ(expected.code, Failure::diskMediaError);

  sys.clearFailures();
  const int before = sys.count(SysCall::pread);
  EXPECT_EQ(file.readAll().records.size(), 600u);
  EXPECT_EQ(sys.count(SysCall::pread) - before, scannerReads) << "read once, in the walk's blocks";
}

}  // namespace
}  // namespace tanvel::test
