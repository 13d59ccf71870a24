// TempFolder, filesIn and plain bytes, for every test that touches files.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Folders of the tests' own and files' bytes in general, for every test that touches
// files, the file layer's too: nothing here knows a data file's layout.
namespace tanvel::test {

// A fresh data folder that is the current directory while it lives.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  void write(const std::string& name, std::string_view bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  std::vector<std::string> names() const;  // sorted

 private:
  std::string path_;
  std::string previous_;
};

// Runs of n blanks or n zero bytes.
std::string blanks(int n);
std::string zeros(int n);
// The text cut or filled out with blanks to the width.
std::string padded(std::string_view text, int width);

// Every regular file of a folder by name, with its bytes (links followed); the lock
// file aside, which a command that takes the lock makes and which holds nothing.
using Files = std::map<std::string, std::string>;
Files filesIn(const std::string& folder);

// The file after `bytes` were written at `offset`: zero bytes fill any gap.
std::string written(std::string file, std::size_t offset, std::string_view bytes);

}  // namespace tanvel::test
