#include "directory/DirectoryFile.h"

#include <cstdint>
#include <cstring>

#include "console/Failure.h"

namespace tanvel {
namespace {

constexpr std::uint64_t block = 128;

void checkSlot(int n, const char* where) {
  if (n == 0) throw Failure{63, where};
  if (n < 0) throw Failure{5, where};
}

}  // namespace

void DirectoryFile::open() { file_.open(fileName, "openDirectory"); }

void DirectoryFile::readSlot(int n) {
  checkSlot(n, "readSlot");
  std::uint64_t offset = static_cast<std::uint64_t>(n - 1) * DirectoryEntry::size;
  std::uint8_t buf[DirectoryEntry::size];
  file_.read(offset, buf, sizeof buf, "readSlot");
  std::memcpy(currentEntry.bytes.data(), buf, sizeof buf);
}

void DirectoryFile::writeSlot(int n) {
  checkSlot(n, "writeSlot");
  std::uint64_t offset = static_cast<std::uint64_t>(n - 1) * DirectoryEntry::size;
  std::uint64_t first = offset / block * block;
  std::uint64_t end = (offset + DirectoryEntry::size + block - 1) / block * block;
  std::uint8_t buf[2 * block];
  std::size_t length = static_cast<std::size_t>(end - first);
  file_.read(first, buf, length, "writeSlot");
  std::memcpy(buf + (offset - first), currentEntry.bytes.data(), DirectoryEntry::size);
  file_.write(first, buf, length, "writeSlot");
}

}  // namespace tanvel
