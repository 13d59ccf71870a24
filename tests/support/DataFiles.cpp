// The data files' bytes built for the tests.
#include "support/DataFiles.h"

namespace tanvel::test {

std::string presetsFile(const std::array<std::string, 10>& entries) {
  std::string out;
  for (const std::string& entry : entries) out += "\"" + entry + "\"\r\n";
  return out;
}

std::string emptyPresetsFile() { return presetsFile({}); }

std::string slotBytes(int n, std::string_view name, std::string_view lastEntry) {
  std::string number = std::to_string(n);
  return padded(number.size() < 3 ? " " + number : number, 3) + padded(name, 55) + padded(lastEntry, 10);
}

std::string stamped(const std::string& slot, std::string_view date) {
  return slot.substr(0, 58) + std::string(date);
}

std::string directoryFile(const std::vector<std::string>& slots) {
  std::string out;
  for (const std::string& slot : slots) out += slot;
  out.resize((out.size() + 127) / 128 * 128, '\0');
  return out;
}

std::string recordBytes(float mileage, std::string_view date, std::string_view service, float cost) {
  LogRecord record;
  record.setMileage(mileage);
  record.setDate(date);
  record.setService(service);
  record.setCost(cost);
  return std::string(record.bytes.data(), record.bytes.size());
}

void writeLog(const TempFolder& folder, const std::vector<std::string>& records,
              const std::string& slot) {
  std::string file;
  for (const std::string& record : records) file += record;
  folder.write("TANLIST.DAT", directoryFile({slot}));
  folder.write("TNVL1.DAT", file);
}

std::string slotOf(const std::string& file, int n) {
  std::size_t at = static_cast<std::size_t>(n - 1) * 68;
  std::string slot = at < file.size() ? file.substr(at, 68) : "";
  slot.resize(68, '\0');
  return slot;
}

LogRecord recordOf(const std::string& file, int k) {
  LogRecord record;
  std::size_t at = static_cast<std::size_t>(k - 1) * 128;
  for (std::size_t i = 0; i < 128; ++i) record.bytes[i] = at + i < file.size() ? file[at + i] : '\0';
  return record;
}

std::string withSlot(const std::string& file, int n, std::string_view slot) {
  std::size_t offset = static_cast<std::size_t>(n - 1) * 68;
  std::size_t end = (offset + 68 + 127) / 128 * 128;
  return written(file.size() < end ? file + std::string(end - file.size(), '\0') : file, offset, slot);
}

}  // namespace tanvel::test
