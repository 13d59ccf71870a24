#include "cli/Folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "console/Failure.h"
#include "platform/Files.h"

namespace tanvel {
namespace {

namespace fs = std::filesystem;

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ignored;
  return fs::equivalent(a, b, ignored);
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The names the program takes for its own in a data folder, whatever their case.
bool dataFileName(std::string_view name) {
  if (equalIgnoringCase(name, DirectoryFile::fileName) || equalIgnoringCase(name, "tanstrg.dat")) return true;
  if (name.size() < 9 || !equalIgnoringCase(name.substr(0, 4), "TNVL") ||
      !equalIgnoringCase(name.substr(name.size() - 4), ".DAT")) {
    return false;
  }
  return name.substr(4, name.size() - 8).find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

DataFolder::DataFolder(const std::string& path) {
  previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (::chdir(path.c_str()) != 0) {
    const int error = errno;
    if (previous_ >= 0) ::close(previous_);
    throw Refusal{"cannot use the data folder " + path + ": " + std::strerror(error)};
  }
  std::error_code unknown;
  path_ = fs::current_path(unknown).string();
  if (path_.empty()) path_ = path;
}

DataFolder::~DataFolder() {
  if (previous_ < 0) return;
  if (::fchdir(previous_) != 0) {
    // Nothing after a command depends on the directory it leaves.
  }
  ::close(previous_);
}

std::vector<LogSlot> logsIn(const DirectoryFile& directory) {
  std::error_code error;
  const auto size = fs::file_size(resolveName(DirectoryFile::fileName), error);
  const auto slots = error ? 0 : static_cast<int>((size + DirectoryEntry::size - 1) / DirectoryEntry::size);
  std::vector<LogSlot> logs;
  for (int n = 1; n <= slots; ++n) {
    DirectoryEntry entry = directory.readSlot(n);
    if (!entry.holdsNoLog()) logs.push_back({n, entry});
  }
  return logs;
}

DirectoryEntry logSlot(const DirectoryFile& directory, int n, const std::string& folder) {
  DirectoryEntry entry = directory.readSlot(n);
  if (entry.holdsNoLog()) throw Refusal{"no log " + std::to_string(n) + " in " + folder};
  return entry;
}

void writeOutputFile(const fs::path& path, std::string_view contents, const fs::path& dataFolder) {
  auto refusal = [&](int error) { return Refusal{"cannot write " + path.string() + ": " + std::strerror(error)}; };
  // A regular file is replaced whole, through a new file renamed over it (the file a
  // link points to, not the link); a pipe or a device such as /dev/stdout is written.
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  const bool replace = !fs::exists(status) || fs::is_regular_file(status);
  const fs::path target = fs::exists(status) ? fs::canonical(path, error) : path;
  for (const fs::path& p : {path, target}) {
    if (sameFile(p.parent_path(), dataFolder) && dataFileName(p.filename().string())) {
      throw Refusal{path.string() + " is one of the data folder's own files; choose another name"};
    }
  }
  const fs::path written = replace ? target.parent_path() / ("." + target.filename().string() + ".tanvel-new") : path;
  const int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw refusal(errno);
  int failed = 0;
  for (std::size_t done = 0; done < contents.size() && failed == 0;) {
    const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failed = n < 0 ? errno : ENOSPC;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && failed == 0) failed = errno;
  if (replace && failed == 0 && ::rename(written.c_str(), target.c_str()) != 0) failed = errno;
  if (failed != 0) {
    if (replace) ::unlink(written.c_str());
    throw refusal(failed);
  }
}

std::string failureText(int code, const char* where, const std::string& detail) {
  std::string text = "error " + std::to_string(code) + " (" + failureMessage(code) + ")";
  if (where && *where) text += std::string(" in ") + where;
  if (!detail.empty()) text += ": " + detail;
  return text;
}

}  // namespace tanvel
