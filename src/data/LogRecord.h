// LogRecord, NumberedRecord and RecordGist: one 128-byte record of a log, by value.
#pragma once

#include <array>
#include <string_view>

#include "data/FixedField.h"
#include "data/PackedSingle.h"

namespace tanvel {

// One 128-byte record of a log. Bytes 67 to 127 are never given a value and travel
// back to the file exactly as they were read.
struct LogRecord {
  static constexpr std::size_t size = 128;
  static constexpr std::size_t mileageOffset = 0, dateOffset = 6, serviceOffset = 14, costOffset = 61;
  static constexpr std::size_t dateWidth = 8, serviceWidth = 47;

  std::array<char, size> bytes{};

  float mileage() const { return number(mileageOffset); }
  float cost() const { return number(costOffset); }
  std::string_view date() const { return {bytes.data() + dateOffset, dateWidth}; }
  std::string_view service() const { return {bytes.data() + serviceOffset, serviceWidth}; }
  // Never written: its date begins with a zero byte. A log ends at its first free
  // record, and an addition takes the first free one.
  bool isFree() const { return bytes[dateOffset] == '\0'; }

  void setMileage(float value) { setNumber(mileageOffset, value); }
  void setCost(float value) { setNumber(costOffset, value); }
  void setDate(std::string_view text) { setFixedField(bytes.data() + dateOffset, dateWidth, text); }
  void setService(std::string_view text) {
    setFixedField(bytes.data() + serviceOffset, serviceWidth, text);
  }

 private:
  float number(std::size_t offset) const;
  void setNumber(std::size_t offset, float value);  // the packed number and two blanks
};
static_assert(sizeof(LogRecord) == LogRecord::size, "records are read straight into memory");

// A record and its number in the log.
struct NumberedRecord {
  int number;
  LogRecord record;
};

// What the fuel figures take of a record: its date as stored, its mileage, its cost.
struct RecordGist {
  std::array<char, LogRecord::dateWidth> date;
  float mileage;
  float cost;

  static RecordGist of(const LogRecord& record) {
    RecordGist gist{{}, record.mileage(), record.cost()};
    const std::string_view text = record.date();
    for (std::size_t i = 0; i < gist.date.size(); ++i) gist.date[i] = text[i];
    return gist;
  }
};

}  // namespace tanvel
