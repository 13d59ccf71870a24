#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "console/Failure.h"
#include "platform/Sys.h"

namespace tanvel {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool matches(std::string_view pattern, std::string_view name) {
  if (pattern.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (pattern[i] != '?' && lower(pattern[i]) != lower(name[i])) return false;
  }
  return true;
}

// The names of the current directory that match, sorted so the choice is repeatable.
std::vector<std::string> scan(std::string_view pattern) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(sys::calls().opendir("."), sys::calls().closedir);
  if (!dir) throwSystemFailure("directory scan");
  while (dirent* entry = sys::calls().readdir(dir.get())) {
    std::string_view name = entry->d_name;
    if (name != "." && name != ".." && matches(pattern, name)) names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void unlinkFile(const std::string& name, const char* where) {
  if (sys::calls().unlink(name.c_str()) != 0) throwSystemFailure(where);
}

}  // namespace

int failureCodeForErrno(int error) {
  switch (error) {
    case ENOENT: return 53;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 61;
    case EROFS:
    case EACCES:
    case EPERM: return 70;
    case EIO: return 72;
    case EMFILE:
    case ENFILE: return 67;
    case ENAMETOOLONG:
    case EISDIR:
    case ENOTDIR:
    case ELOOP: return 64;
    case EBUSY:
    case ETXTBSY: return 55;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return 71;
    case ENOMEM: return 7;
    default: return 57;
  }
}

void throwSystemFailure(const char* where) { throw Failure{failureCodeForErrno(errno), where}; }

std::string resolveName(std::string_view name) {
  std::vector<std::string> names = scan(name);
  for (const std::string& n : names) {
    if (n == name) return n;
  }
  return names.empty() ? std::string(name) : names.front();
}

std::vector<std::string> namesMatching(std::string_view pattern) { return scan(pattern); }

// A name that is not there fails as ENOENT, that is 53.
void deleteFile(std::string_view name, const char* where) { unlinkFile(resolveName(name), where); }

void deleteMatching(std::string_view pattern, const char* where) {
  std::vector<std::string> names = scan(pattern);
  if (names.empty()) throw Failure{53, where};
  for (const std::string& n : names) unlinkFile(n, where);
}

std::string readWholeFile(std::string_view name, const char* where) {
  std::string path = resolveName(name);
  int fd = sys::calls().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) throwSystemFailure(where);
  std::string contents;
  char buf[65536];
  for (off_t offset = 0;;) {
    ssize_t n = sys::calls().pread(fd, buf, sizeof buf, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      sys::calls().close(fd);
      throw Failure{failureCodeForErrno(error), where};
    }
    if (n == 0) break;
    contents.append(buf, static_cast<std::size_t>(n));
    offset += n;
  }
  sys::calls().close(fd);
  return contents;
}

void replaceFile(std::string_view name, std::string_view contents, const char* where) {
  std::string path = resolveName(name);
  std::string temporary = "." + path + ".new";
  // The rename would replace a file the user made read-only; refuse as writing it in
  // place would, and give the new file the old one's permissions.
  struct stat old {};
  bool existed = sys::calls().stat(path.c_str(), &old) == 0;
  if (existed && sys::calls().access(path.c_str(), W_OK) != 0) throwSystemFailure(where);
  int fd = sys::calls().open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throwSystemFailure(where);
  if (existed) sys::calls().fchmod(fd, old.st_mode & 07777);
  // Any failure takes the new file away again; the old one was never touched.
  auto fail = [&](int error) {
    if (fd >= 0) sys::calls().close(fd);
    sys::calls().unlink(temporary.c_str());
    throw Failure{failureCodeForErrno(error), where};
  };
  for (std::size_t done = 0; done < contents.size();) {
    ssize_t n = sys::calls().write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  if (sys::calls().fsync(fd) != 0) fail(errno);
  int closed = sys::calls().close(fd);
  fd = -1;
  if (closed != 0) fail(errno);
  if (sys::calls().rename(temporary.c_str(), path.c_str()) != 0) fail(errno);
}

BlockFile::~BlockFile() { close(); }

void BlockFile::open(std::string_view name, const char* where) {
  close();
  std::string path = resolveName(name);
  int fd = sys::calls().open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throwSystemFailure(where);
  fd_ = fd;
  name_ = path;
}

void BlockFile::close() {
  if (fd_ >= 0) sys::calls().close(fd_);
  fd_ = -1;
  name_.clear();
}

void BlockFile::read(std::uint64_t offset, std::uint8_t* out, std::size_t count, const char* where) const {
  if (fd_ < 0) throw Failure{52, where};
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = sys::calls().pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwSystemFailure(where);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  // An empty read may come with no buffer at all, and memset must not be given none.
  if (done < count) std::memset(out + done, 0, count - done);
}

void BlockFile::write(std::uint64_t offset, const std::uint8_t* in, std::size_t count, const char* where) {
  if (fd_ < 0) throw Failure{52, where};
  struct stat opened {};
  if (sys::calls().fstat(fd_, &opened) != 0) throwSystemFailure(where);
  // A file removed or replaced by someone else since it was opened still takes the
  // write, and the data is gone once it is closed; better to say so now.
  // The name is found without regard to case, as at the opening.
  struct stat named {};
  if (sys::calls().stat(name_.c_str(), &named) != 0) {
    if (errno != ENOENT) throwSystemFailure(where);
    const std::string renamed = resolveName(name_);
    if (renamed == name_ || sys::calls().stat(renamed.c_str(), &named) != 0) throw Failure{53, where};
  }
  if (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino || opened.st_nlink == 0) {
    throw Failure{53, where};
  }
  // A write cut short (a full disk) must not leave half a record or half a slot behind:
  // the bytes it replaced are put back and the file is cut to its old length.
  const auto length = static_cast<std::uint64_t>(opened.st_size);
  std::vector<std::uint8_t> replaced(offset < length ? std::min<std::uint64_t>(count, length - offset)
                                                     : 0);
  read(offset, replaced.data(), replaced.size(), where);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = sys::calls().pwrite(fd_, in + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      undoWrite(offset, replaced, done, length);
      throw Failure{failureCodeForErrno(error), where};
    }
    done += static_cast<std::size_t>(n);
  }
}

void BlockFile::undoWrite(std::uint64_t offset, const std::vector<std::uint8_t>& replaced,
                          std::size_t written, std::uint64_t length) {
  const std::size_t back = std::min(written, replaced.size());
  for (std::size_t done = 0; done < back;) {
    ssize_t n = sys::calls().pwrite(fd_, replaced.data() + done, back - done,
                                    static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // nothing more can be done; the failure is reported anyway
    done += static_cast<std::size_t>(n);
  }
  if (offset + written > length) {
    while (sys::calls().ftruncate(fd_, static_cast<off_t>(length)) != 0 && errno == EINTR) {
    }
  }
}

}  // namespace tanvel
