// TANLIST.DAT's slots by number over its block file, so that no screen works out an
// offset.
#include "data/DirectoryFile.h"

#include <cstdint>
#include <cstring>

#include "data/RecordNumber.h"

namespace tanvel {
namespace {

constexpr std::uint64_t block = 128;

std::uint64_t offsetOf(int n) { return static_cast<std::uint64_t>(n - 1) * DirectoryEntry::size; }

}  // namespace

void DirectoryFile::open() { file_.open(fileName, "openDirectory"); }

bool DirectoryFile::openForReading() { return file_.openForReading(fileName, "openDirectory"); }

DirectoryEntry DirectoryFile::readSlot(int n) const {
  checkRecordNumber(n, "readSlot");
  DirectoryEntry entry;
  file_.read(offsetOf(n), reinterpret_cast<std::uint8_t*>(entry.bytes.data()), DirectoryEntry::size,
             "readSlot");
  return entry;
}

void DirectoryFile::writeSlot(int n, const DirectoryEntry& entry) {
  checkRecordNumber(n, "writeSlot");
  const std::uint64_t offset = offsetOf(n);
  const std::uint64_t first = offset / block * block;
  const std::uint64_t end = (offset + DirectoryEntry::size + block - 1) / block * block;
  std::uint8_t buf[2 * block];
  const auto length = static_cast<std::size_t>(end - first);
  file_.read(first, buf, length, "writeSlot");
  std::memcpy(buf + (offset - first), entry.bytes.data(), DirectoryEntry::size);
  file_.write(first, buf, length, "writeSlot");
}

void DirectoryFile::stampLastEntry(int n, std::string_view date) {
  DirectoryEntry entry = readSlot(n);
  entry.setLastEntry(date);
  writeSlot(n, entry);
}

std::vector<LogSlot> logsIn(const DirectoryFile& directory) {
  const std::uint64_t size = fileLength(DirectoryFile::fileName, "readSlot");
  const auto slots = static_cast<int>((size + DirectoryEntry::size - 1) / DirectoryEntry::size);
  std::vector<LogSlot> logs;
  for (int n = 1; n <= slots; ++n) {
    DirectoryEntry entry = directory.readSlot(n);
    if (!entry.holdsNoLog()) logs.push_back({n, entry});
  }
  return logs;
}

DirectoryEntry logSlot(const DirectoryFile& directory, int n, const std::string& folder) {
  DirectoryEntry entry = directory.readSlot(n);
  if (!entry.holdsNoLog()) return entry;
  // A folder with no log at all is most likely a new one: say how a log is made.
  const std::string hint = logsIn(directory).empty() ? ", which has no logs yet (tanvel log add NAME adds one)" : "";
  throw Refusal{"no log " + std::to_string(n) + " in " + folder + hint};
}

}  // namespace tanvel
