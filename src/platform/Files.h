#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Data files in the current directory. Existing files are found without regard to the
// case of their names (data folders copied from case-insensitive file systems must
// still be found); new files are created with the names as given.
namespace tanvel {

// The failure code for an errno value.
int failureCodeForErrno(int error);
// Throws the Failure for the current errno.
[[noreturn]] void throwSystemFailure(const char* where);

// The name of an existing file in the current directory that equals `name` without
// regard to case (the exact name first), or `name` itself when there is none.
std::string resolveName(std::string_view name);

// The names in the current directory that match `pattern` without regard to case; a
// "?" in the pattern stands for exactly one character.
std::vector<std::string> namesMatching(std::string_view pattern);

// Deletes the file; failure 53 when there is none.
void deleteFile(std::string_view name, const char* where);
// Deletes every file that matches the pattern; failure 53 when none does.
void deleteMatching(std::string_view pattern, const char* where);

// The whole contents of a file; failure 53 when it does not exist.
std::string readWholeFile(std::string_view name, const char* where);

// Replaces the file with the contents as one step: written to a new file in the same
// folder, flushed, then renamed over the old one, so a failure leaves the old file whole.
void replaceFile(std::string_view name, std::string_view contents, const char* where);

// A random-access file read and written in whole blocks; bytes past its end read as zero.
class BlockFile {
 public:
  BlockFile() = default;
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;
  ~BlockFile();

  // Opens the file for reading and writing, creating it empty when missing.
  void open(std::string_view name, const char* where);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }

  void read(std::uint64_t offset, std::uint8_t* out, std::size_t count, const char* where) const;
  // Fails with 53, writing nothing, when the file is no longer the one of its name in the
  // current directory (removed or replaced since it was opened). A write that fails part
  // way is undone as far as the disk allows, so the file keeps its old bytes and length.
  void write(std::uint64_t offset, const std::uint8_t* in, std::size_t count, const char* where);

 private:
  void undoWrite(std::uint64_t offset, const std::vector<std::uint8_t>& replaced,
                 std::size_t written, std::uint64_t length);

  int fd_ = -1;
  std::string name_;
};

}  // namespace tanvel
