// The data files opened, read, written and replaced through the seam.
#include "platform/Files.h"

#include "core/Text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <random>
#include <utility>

#include "platform/FolderEntries.h"
#include "platform/Sys.h"

namespace tanvel {
namespace {

// Every data file is opened with these: a FIFO or a device must not block the open, and
// a symbolic link is looked at before it is followed.
constexpr int safeOpen = O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
constexpr const char* folderName = "the data folder";

[[noreturn]] void throwFileFailure(const char* where, std::string_view name) {
  throw fileFailure(errno, where, name);
}

// The names of the current directory that match, sorted so the choice is repeatable.
std::vector<std::string> scan(std::string_view pattern) {
  std::vector<std::string> names = folderNames("directory scan");
  std::erase_if(names, [pattern](const std::string& name) { return !matchesIgnoringCase(pattern, name); });
  return names;
}

}  // namespace

// A file system that cannot flush a folder says EINVAL; its names are then as safe as it
// makes them.
void syncFolder(const std::string& folder, const char* where, std::string_view shown) {
  const sys::Calls& calls = sys::calls();
  const int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) throwFileFailure(where, shown);
  const int synced = sys::retryInterrupted([&] { return calls.fsync(fd); });
  const int error = errno;
  calls.close(fd);
  if (synced != 0 && error != EINVAL) throw fileFailure(error, where, shown);
}

namespace {

void syncDataFolder(const char* where) { syncFolder(".", where, folderName); }

int flushData(int fd) {
  return sys::retryInterrupted([fd] { return sys::calls().fdatasync(fd); });
}

// All of the bytes, however many writes they take; 0, or the errno value that stopped them.
int writeAll(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = sys::retryInterrupted(
        [&] { return sys::calls().write(fd, bytes.data() + done, bytes.size() - done); });
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

Failure notOwnLink(const char* where, const std::string& path) {
  return Failure{Failure::diskWriteProtect, where,
                 path + " is a symbolic link that belongs to another user; TANVEL does not write through it"};
}

bool refusesWriting(int error) { return error == EACCES || error == EROFS || error == EPERM; }

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

// The existing file `path` shows, opened with `access` (O_RDONLY or O_RDWR); -1 with
// errno when the system refuses. A link to be written through must belong to the user
// running the program: someone else's link in a shared folder could point the write at
// any file that user may write. A link to nothing is never made into a file.
int openExisting(const std::string& path, int access, const char* where) {
  const sys::Calls& calls = sys::calls();
  const int fd = calls.open(path.c_str(), access | safeOpen, 0);
  if (fd >= 0 || errno != ELOOP) return fd;
  struct stat link {};
  if (calls.lstat(path.c_str(), &link) != 0) return -1;
  if (!S_ISLNK(link.st_mode)) return errno = ELOOP, -1;
  if (access != O_RDONLY && link.st_uid != ::geteuid()) throw notOwnLink(where, path);
  const int followed = calls.open(path.c_str(), access | (safeOpen & ~O_NOFOLLOW), 0);
  if (followed < 0 && errno == ENOENT) {
    throw Failure{Failure::fileNotFound, where,
                  path + " is a symbolic link to a file that does not exist; TANVEL does not create files "
                         "through links"};
  }
  return followed;
}

// Refuses what is not a regular file: a FIFO would hang a read, a device swallow writes.
void requireRegularFile(int fd, const std::string& path, const char* where) {
  struct stat st {};
  if (sys::calls().fstat(fd, &st) != 0) {
    const int error = errno;
    sys::calls().close(fd);
    throw fileFailure(error, where, path);
  }
  if (S_ISREG(st.st_mode)) return;
  sys::calls().close(fd);
  throw Failure{Failure::badFileName, where, path + " is " + kindOf(st.st_mode) + ", not a regular file"};
}

// An input named by a path is read to its end: a regular file, or a pipe, which its
// writer ends. A device (/dev/zero, a terminal), a socket or a folder is refused.
void refuseUnreadable(mode_t mode, const std::string& path, const char* where) {
  if (S_ISREG(mode) || S_ISFIFO(mode)) return;
  throw Failure{Failure::badFileName, where, path + " is " + kindOf(mode) + ", not a regular file or a pipe"};
}

// A name of its own for a new file beside `file` in `folder` ("" for the current
// directory), beginning with a dot so that a folder listing does not show it.
std::string temporaryName(const std::string& folder, const std::string& file) {
  static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
  std::string name = (folder.empty() ? "" : folder + "/") + "." + file + ".";
  for (int i = 0; i < 6; ++i) name += letters[pick(random)];
  return name;
}

// The file a path stands for when it is written: the path itself, or where the user's
// own links lead (each link of the chain the user's, as the kernel's protected-symlinks
// rule asks in shared folders); someone else's link is refused. "" for a link to nothing.
std::string writtenThrough(const std::string& path, const char* where, const std::string& shown) {
  const sys::Calls& calls = sys::calls();
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat named {};
    if (calls.lstat(current.c_str(), &named) != 0) {
      if (errno != ENOENT) throwFileFailure(where, shown);
      return hops == 0 ? current : std::string();
    }
    if (!S_ISLNK(named.st_mode)) return current;
    if (named.st_uid != ::geteuid()) throw notOwnLink(where, shown);
    char link[4096];
    const ssize_t n = calls.readlink(current.c_str(), link, sizeof link - 1);
    if (n < 0) throwFileFailure(where, shown);
    const std::string to(link, static_cast<std::size_t>(n));
    const std::size_t slash = current.rfind('/');
    current = to.front() == '/' || slash == std::string::npos ? to : current.substr(0, slash + 1) + to;
  }
  throw fileFailure(ELOOP, where, shown);
}

// The pieces of a path between its slashes, in order.
std::deque<std::string> partsOf(const std::string& path) {
  std::deque<std::string> parts;
  for (std::size_t at = 0; at <= path.size();) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return parts;
}

// The folder a resolved path's last piece is in, "." and ".." kept where the path
// begins with them.
std::string parentOf(const std::string& resolved) {
  if (resolved == "/") return resolved;
  if (resolved == "." || resolved == ".." || resolved.ends_with("/..")) return resolved + "/..";
  const std::size_t slash = resolved.rfind('/');
  return slash == 0 ? "/" : resolved.substr(0, slash);
}

// The old file's owner kept on the new one where the system allows it (root replacing a
// user's file, or a member of the file's group): a log replaced by root's cron job must
// stay its owner's to write. Where it does not, the new file is the user's, with the
// old permissions.
int keepOwner(int fd, const struct stat& old) {
  if (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) return 0;
  const sys::Calls& calls = sys::calls();
  if (calls.fchown(fd, old.st_uid, old.st_gid) == 0) return 0;
  if (errno != EPERM) return errno;
  if (calls.fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0 || errno == EPERM) return 0;
  return errno;
}

// The contents over the file's own bytes, cut to their length and flushed: for an output
// whose folder takes no new file. Not one step: a failure part way is said.
void writeInPlace(const std::string& path, std::string_view contents, const char* where, const std::string& shown) {
  const sys::Calls& calls = sys::calls();
  const int fd = calls.open(path.c_str(), O_WRONLY | safeOpen, 0);
  if (fd < 0) throwFileFailure(where, shown);
  requireRegularFile(fd, shown, where);
  int error = writeAll(fd, contents);
  if (error == 0 && sys::retryInterrupted([&] { return calls.ftruncate(fd, static_cast<off_t>(contents.size())); }) != 0) {
    error = errno;
  }
  if (error == 0 && sys::retryInterrupted([&] { return calls.fsync(fd); }) != 0) error = errno;
  if (calls.close(fd) != 0 && error == 0) error = errno;
  if (error != 0) throw fileFailure(error, where, shown);
}

// The file `path` names in `folder` ("" for the current directory) replaced by one with
// the contents: a name made here and now, since a name known in advance could be
// planted beforehand as a link to another file, which the save would then write and
// chmod. `path` is not a link (a link is replaced, never written through). Failures
// name `shown`. The caller flushes the folder. With `inPlace`, a folder that takes no
// new file has an existing file written in place instead.
Written replaceAt(const std::string& folder, const std::string& file, std::string_view contents, const char* where,
                  const std::string& shown, bool inPlace = false) {
  const sys::Calls& calls = sys::calls();
  const std::string path = folder.empty() ? file : folder + "/" + file;
  // The rename would replace a file the user made read-only; refuse as writing it in
  // place would, and give the new file the old one's permissions.
  struct stat old {};
  const bool existed = calls.stat(path.c_str(), &old) == 0;
  if (!existed && errno != ENOENT) throwFileFailure(where, shown);
  if (existed && calls.access(path.c_str(), W_OK) != 0) throwFileFailure(where, shown);
  // From the new file's creation to its rename SIGTERM and the other ending signals
  // wait, so none leaves the new file behind; only a SIGKILL can, under a name no later
  // run opens.
  const EndingSignalsHeld held;
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = temporaryName(folder, file);
    fd = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | safeOpen, existed ? 0600 : 0666);
    if (fd >= 0 || (errno == EEXIST && attempt < 100)) continue;
    if (inPlace && existed && S_ISREG(old.st_mode) && (errno == EACCES || errno == EPERM)) {
      writeInPlace(path, contents, where, shown);
      return Written::inPlace;
    }
    throwFileFailure(where, shown);
  }
  // Any failure takes the new file away again; the old one was never touched.
  auto fail = [&](int error) {
    if (fd >= 0) calls.close(fd);
    calls.unlink(temporary.c_str());
    throw fileFailure(error, where, shown);
  };
  if (existed && calls.fchmod(fd, old.st_mode & 07777) != 0) fail(errno);
  if (existed) {
    if (const int error = keepOwner(fd, old)) fail(error);
  }
  if (const int error = writeAll(fd, contents)) fail(error);
  if (sys::retryInterrupted([&] { return calls.fsync(fd); }) != 0) fail(errno);
  const int closed = calls.close(fd);
  fd = -1;
  if (closed != 0) fail(errno);
  if (calls.rename(temporary.c_str(), path.c_str()) != 0) fail(errno);
  return Written::replaced;
}

// The folder and the name of a path: "" for a name alone, "/" for one at the root.
std::pair<std::string, std::string> split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

int failureCodeForErrno(int error) {
  switch (error) {
    case ENOENT: return Failure::fileNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Failure::diskFull;
    case EROFS:
    case EACCES:
    case EPERM: return Failure::diskWriteProtect;
    case EIO: return Failure::diskMediaError;
    case EMFILE:
    case ENFILE: return Failure::tooManyFiles;
    case ENAMETOOLONG:
    case EISDIR:
    case ENOTDIR:
    case ELOOP: return Failure::badFileName;
    case EBUSY:
    case ETXTBSY: return Failure::fileAlreadyOpen;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return Failure::diskNotReady;
    case ENOMEM: return Failure::outOfMemory;
    default: return Failure::deviceIoError;
  }
}

Failure fileFailure(int error, const char* where, std::string_view name) {
  return Failure{failureCodeForErrno(error), where, std::string(name) + ": " + std::strerror(error)};
}

std::string resolveName(std::string_view name) {
  std::vector<std::string> names = scan(name);
  for (const std::string& n : names) {
    if (n == name) return n;
  }
  return names.empty() ? std::string(name) : names.front();
}

std::vector<std::string> namesMatching(std::string_view pattern) { return scan(pattern); }

bool matchesIgnoringCase(std::string_view pattern, std::string_view name) {
  if (pattern.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (pattern[i] != '?' && asciiLower(pattern[i]) != asciiLower(name[i])) return false;
  }
  return true;
}

// A name that is not there fails as ENOENT, that is 53.

void deleteNames(const std::vector<std::string>& names, const char* where) {
  for (const std::string& name : names) {
    if (sys::calls().unlink(name.c_str()) != 0) throwFileFailure(where, name);
  }
  if (!names.empty()) syncDataFolder(where);
}

std::uint64_t fileLength(std::string_view name, const char* where) {
  const std::string path = resolveName(name);
  struct stat st {};
  if (sys::calls().stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return 0;
    throwFileFailure(where, path);
  }
  return static_cast<std::uint64_t>(st.st_size);
}

FileReader::FileReader(std::string_view name, const char* where, FileAt at)
    : sequential_(at == FileAt::path || at == FileAt::standardInput || at == FileAt::regularPath), owned_(at != FileAt::standardInput), where_(where), buffer_(65536) {
  if (at == FileAt::standardInput) {
    name_ = std::string(name);
    fd_ = STDIN_FILENO;
    return;
  }
  if (at == FileAt::regularPath) {
    name_ = std::string(name);
    fd_ = sys::calls().open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd_ < 0) throwFileFailure(where, name_);
    requireRegularFile(fd_, name_, where);
    return;
  }
  if (at == FileAt::path) {
    name_ = std::string(name);
    // Looked at before it is opened: opening a device may itself wait or act.
    struct stat st {};
    if (sys::calls().stat(name_.c_str(), &st) != 0) throwFileFailure(where, name_);
    refuseUnreadable(st.st_mode, name_, where);
    fd_ = sys::calls().open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY, 0);
    if (fd_ < 0) throwFileFailure(where, name_);
    // What was opened may have been swapped in since it was looked at.
    const bool looked = sys::calls().fstat(fd_, &st) == 0;
    const int error = errno;
    if (looked && (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) return;
    sys::calls().close(fd_);
    fd_ = -1;
    if (!looked) throw fileFailure(error, where, name_);
    refuseUnreadable(st.st_mode, name_, where);
  }
  name_ = at == FileAt::listedName ? std::string(name) : resolveName(name);
  fd_ = openExisting(name_, O_RDONLY, where);
  if (fd_ < 0) throwFileFailure(where, name_);
  requireRegularFile(fd_, name_, where);
}

FileReader::~FileReader() {
  if (fd_ >= 0 && owned_) sys::calls().close(fd_);
}

std::string_view FileReader::next() {
  const sys::Calls& calls = sys::calls();
  const ssize_t n = sys::retryInterrupted([&] {
    return sequential_ ? calls.read(fd_, buffer_.data(), buffer_.size())
                       : calls.pread(fd_, buffer_.data(), buffer_.size(), offset_);
  });
  if (n < 0) throwFileFailure(where_, name_);
  offset_ += n;
  return {buffer_.data(), static_cast<std::size_t>(n)};
}

std::optional<std::uint64_t> FileReader::regularSize() const {
  struct stat st {};
  if (sys::calls().fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::string> readAtMost(FileReader& file, std::uint64_t largest) {
  std::string contents;
  // Room for the whole file at once (and the byte that would say it grew): a large
  // input is then copied once, not again at each doubling.
  if (const std::optional<std::uint64_t> size = file.regularSize(); size && *size < largest) {
    contents.reserve(static_cast<std::size_t>(*size) + 1);
  }
  for (std::string_view piece = file.next(); !piece.empty(); piece = file.next()) {
    if (contents.size() + piece.size() > largest) return std::nullopt;
    contents += piece;
  }
  return contents;
}

std::string readWholeFile(std::string_view name, const char* where, FileAt at) {
  FileReader file(name, where, at);
  return *readAtMost(file, std::numeric_limits<std::uint64_t>::max());
}

std::optional<std::string> readFileUpTo(std::string_view name, std::uint64_t largest, const char* where, FileAt at) {
  FileReader file(name, where, at);
  std::string contents;
  for (std::string_view piece = file.next(); !piece.empty(); piece = file.next()) {
    if (contents.size() + piece.size() > largest) return std::nullopt;
    contents += piece;
  }
  return contents;
}

void replaceFile(std::string_view name, std::string_view contents, const char* where) {
  const std::string path = resolveName(name);
  // The user's own link stays, and the file it names is replaced where it is.
  const std::string target = writtenThrough(path, where, path);
  if (target.empty()) {
    throw Failure{Failure::fileNotFound, where,
                  path + " is a symbolic link to a file that does not exist; TANVEL does not create files "
                         "through links"};
  }
  const auto [folder, file] = split(target);
  replaceAt(folder, file, contents, where, path);
  // Earlier versions wrote through the fixed name ".<name>.new"; what a save of theirs
  // cut short left behind goes (a link there is removed, never followed).
  for (const std::string& n : scan("." + path + ".new")) sys::calls().unlink(n.c_str());
  if (folder.empty()) {
    syncDataFolder(where);
  } else {
    syncFolder(folder, where, path);
  }
}

void checkLinksAlong(const std::string& path, const char* where, const std::string& shown) {
  const sys::Calls& calls = sys::calls();
  std::string resolved = path.starts_with('/') ? "/" : ".";
  std::deque<std::string> rest = partsOf(path);
  for (int links = 0; !rest.empty();) {
    const std::string part = std::move(rest.front());
    rest.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      resolved = parentOf(resolved);
      continue;
    }
    const std::string next = resolved == "/" ? "/" + part : resolved + "/" + part;
    struct stat named {};
    if (calls.lstat(next.c_str(), &named) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return;  // what follows is made, or fails, as it is written
      throwFileFailure(where, shown);
    }
    if (!S_ISLNK(named.st_mode)) {
      resolved = next;
      continue;
    }
    if (++links > 40) throw fileFailure(ELOOP, where, shown);
    // The kernel's rule in a sticky folder anyone may write (/tmp): a link is followed
    // only for its owner or when it is the folder owner's.
    struct stat folder {};
    if (calls.stat(resolved.c_str(), &folder) != 0) throwFileFailure(where, shown);
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    if (shared && named.st_uid != ::geteuid() && named.st_uid != folder.st_uid) {
      throw Failure{Failure::diskWriteProtect, where,
                    next + " is a symbolic link that belongs to another user in a folder anyone may write; TANVEL "
                           "does not write through it"};
    }
    char link[4096];
    const ssize_t n = calls.readlink(next.c_str(), link, sizeof link - 1);
    if (n < 0) throwFileFailure(where, shown);
    const std::string to(link, static_cast<std::size_t>(n));
    std::deque<std::string> parts = partsOf(to);
    rest.insert(rest.begin(), parts.begin(), parts.end());
    if (to.starts_with('/')) resolved = "/";
  }
}

void checkReplaceable(const std::string& path, const char* where) {
  const std::string target = writtenThrough(path, where, path);
  if (target.empty()) return;
  checkLinksAlong(split(target).first, where, path);
  struct stat st {};
  if (sys::calls().stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    throwFileFailure(where, path);
  }
  if (!S_ISREG(st.st_mode)) {
    throw Failure{Failure::badFileName, where, path + " is " + kindOf(st.st_mode) + ", not a regular file"};
  }
}

Written writeFileAt(const std::string& path, std::string_view contents, const char* where) {
  const sys::Calls& calls = sys::calls();
  // The file the user's own link names is replaced and the link stays; a link to
  // nothing is replaced itself, so no file is ever made through it.
  checkLinksAlong(split(path).first, where, path);
  std::string target = writtenThrough(path, where, path);
  if (target.empty()) target = path;
  if (target != path) checkLinksAlong(split(target).first, where, path);
  struct stat st {};
  const bool exists = calls.stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) throwFileFailure(where, path);
  if (!exists || S_ISREG(st.st_mode)) {
    const auto [folder, file] = split(target);
    const Written written = replaceAt(folder, file, contents, where, path, true);
    if (written == Written::replaced) syncFolder(folder.empty() ? "." : folder, where, path);
    return written;
  }
  // A pipe or a device takes the bytes as they come; a folder fails to open.
  const int fd = calls.open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY, 0);
  if (fd < 0) throwFileFailure(where, path);
  int error = writeAll(fd, contents);
  if (calls.close(fd) != 0 && error == 0) error = errno;
  if (error != 0) throw fileFailure(error, where, path);
  return Written::asItStands;
}

void writeNewFile(const std::string& path, std::string_view contents, const struct stat* like, const char* where) {
  const sys::Calls& calls = sys::calls();
  int fd = calls.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | safeOpen, like ? 0600 : 0666);
  if (fd < 0) throwFileFailure(where, path);
  auto fail = [&](int error) {
    if (fd >= 0) calls.close(fd);
    calls.unlink(path.c_str());
    throw fileFailure(error, where, path);
  };
  if (like) {
    if (const int error = keepOwner(fd, *like)) fail(error);
    if (calls.fchmod(fd, like->st_mode & 07777) != 0) fail(errno);
  }
  if (const int error = writeAll(fd, contents)) fail(error);
  if (sys::retryInterrupted([&] { return calls.fsync(fd); }) != 0) fail(errno);
  const int closed = calls.close(fd);
  fd = -1;
  if (closed != 0) fail(errno);
}

void makeFolder(const std::string& path, const char* where) {
  const sys::Calls& calls = sys::calls();
  if (calls.mkdir(path.c_str(), 0777) == 0) return;
  const int error = errno;
  struct stat st {};
  if (error == EEXIST && calls.stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  throw fileFailure(error, where, path);
}

void makeFolders(const std::string& path, const char* where) {
  // Each folder from the top down, the last one whole with any slashes that end it.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    if (path.find_first_not_of('/', slash) == std::string::npos) break;
    if (path[slash - 1] != '/') makeFolder(path.substr(0, slash), where);
  }
  makeFolder(path, where);
}

std::string shellWord(const std::string& path) {
  constexpr std::string_view plain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+:,@%=";
  if (!path.empty() && path.find_first_not_of(plain) == std::string::npos) return path;
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  const sys::Calls& calls = sys::calls();
  return calls.stat(a.c_str(), &first) == 0 && calls.stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string resolvedPath(const std::string& path) {
  std::unique_ptr<char, void (*)(void*)> resolved(sys::calls().realpath(path.c_str(), nullptr), std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

std::string currentFolder() {
  std::unique_ptr<char, void (*)(void*)> folder(sys::calls().getcwd(nullptr, 0), std::free);
  return folder ? std::string(folder.get()) : std::string();
}

std::string programPath() {
  char program[4096];
  const ssize_t n = sys::calls().readlink("/proc/self/exe", program, sizeof program - 1);
  return n > 0 ? std::string(program, static_cast<std::size_t>(n)) : std::string();
}

bool readable(const std::string& path) { return sys::calls().access(path.c_str(), R_OK) == 0; }

FolderEntered::FolderEntered(const std::string& path, const char* where) {
  const sys::Calls& calls = sys::calls();
  previous_ = calls.open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (calls.chdir(path.c_str()) != 0) {
    const int error = errno;
    if (previous_ >= 0) calls.close(previous_);
    throw fileFailure(error, where, path);
  }
}

FolderEntered::~FolderEntered() {
  if (previous_ < 0) return;
  const sys::Calls& calls = sys::calls();
  if (calls.fchdir(previous_) != 0) {
    // Nothing after a command depends on the directory it leaves.
  }
  calls.close(previous_);
}

BlockFile::~BlockFile() { close(); }

void BlockFile::open(std::string_view name, const char* where) {
  close();
  const std::string path = resolveName(name);
  const sys::Calls& calls = sys::calls();
  int fd = -1;
  int readOnlyError = 0;
  bool created = false;
  // A file made under the name meanwhile (by another program, or a link planted) is
  // opened as any existing one, on the next round.
  for (int attempt = 0; fd < 0; ++attempt) {
    fd = openExisting(path, O_RDWR, where);
    if (fd >= 0) break;
    const int error = errno;
    if (refusesWriting(error)) {
      fd = openExisting(path, O_RDONLY, where);
      if (fd < 0) throw fileFailure(error, where, path);
      readOnlyError = error;
    } else if (error == ENOENT) {
      fd = calls.open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | safeOpen, 0666);
      if (fd < 0 && (errno != EEXIST || attempt == 3)) throwFileFailure(where, path);
      created = fd >= 0;
    } else {
      throw fileFailure(error, where, path);
    }
  }
  requireRegularFile(fd, path, where);
  fd_ = fd;
  readOnlyError_ = readOnlyError;
  name_ = path;
  if (created) syncDataFolder(where);
}

bool BlockFile::openForReading(std::string_view name, const char* where) {
  close();
  const std::string path = resolveName(name);
  const int fd = openExisting(path, O_RDONLY, where);
  if (fd < 0 && errno != ENOENT) throwFileFailure(where, path);
  if (fd >= 0) requireRegularFile(fd, path, where);
  fd_ = fd;
  // Opened without write access, so writing fails as for a read-only file.
  readOnlyError_ = EBADF;
  absent_ = fd < 0;
  name_ = path;
  return !absent_;
}

void BlockFile::close() {
  if (fd_ >= 0) sys::calls().close(fd_);
  fd_ = -1;
  readOnlyError_ = 0;
  absent_ = false;
  name_.clear();
}

std::size_t BlockFile::read(std::uint64_t offset, std::uint8_t* out, std::size_t count, const char* where) const {
  if (fd_ < 0 && !absent_) throw Failure{Failure::badFileNumber, where};
  std::size_t done = 0;
  while (fd_ >= 0 && done < count) {
    const ssize_t n = sys::retryInterrupted(
        [&] { return sys::calls().pread(fd_, out + done, count - done, static_cast<off_t>(offset + done)); });
    if (n < 0) throwFileFailure(where, name_);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  // An empty read may come with no buffer at all, and memset must not be given none.
  if (done < count) std::memset(out + done, 0, count - done);
  return done;
}

std::uint64_t BlockFile::size() const {
  struct stat st {};
  if (fd_ < 0 || sys::calls().fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t BlockFile::checkWritable(const char* where) const {
  if (fd_ < 0) throw Failure{Failure::badFileNumber, where};
  if (readOnlyError_ != 0) {
    throw Failure{failureCodeForErrno(readOnlyError_), where,
                  name_ + " cannot be written: " + std::strerror(readOnlyError_)};
  }
  const sys::Calls& calls = sys::calls();
  struct stat opened {};
  if (calls.fstat(fd_, &opened) != 0) throwFileFailure(where, name_);
  // A file removed or replaced by someone else since it was opened still takes the
  // write, and the data is gone once it is closed; better to say so now.
  // The name is found without regard to case, as at the opening.
  const Failure gone{53, where, name_ + " was removed or replaced by another program while TANVEL had it open"};
  struct stat named {};
  if (calls.stat(name_.c_str(), &named) != 0) {
    if (errno != ENOENT) throwFileFailure(where, name_);
    const std::string renamed = resolveName(name_);
    if (renamed == name_ || calls.stat(renamed.c_str(), &named) != 0) throw gone;
  }
  if (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino || opened.st_nlink == 0) throw gone;
  return static_cast<std::uint64_t>(opened.st_size);
}

void BlockFile::write(std::uint64_t offset, const std::uint8_t* in, std::size_t count, const char* where) {
  const std::uint64_t length = checkWritable(where);
  const sys::Calls& calls = sys::calls();
  // A write cut short (a full disk) must not leave half a record or half a slot behind:
  // the bytes it replaced are put back and the file is cut to its old length.
  std::vector<std::uint8_t> replaced(offset < length ? std::min<std::uint64_t>(count, length - offset)
                                                     : 0);
  read(offset, replaced.data(), replaced.size(), where);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = sys::retryInterrupted(
        [&] { return calls.pwrite(fd_, in + done, count - done, static_cast<off_t>(offset + done)); });
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      undoWrite(offset, replaced, done, length);
      throw fileFailure(error, where, name_);
    }
    done += static_cast<std::size_t>(n);
  }
  // The command is reported done only once its bytes are on the disk.
  if (flushData(fd_) != 0) {
    const int error = errno;
    undoWrite(offset, replaced, done, length);
    throw fileFailure(error, where, name_);
  }
}

void BlockFile::undoWrite(std::uint64_t offset, const std::vector<std::uint8_t>& replaced,
                          std::size_t written, std::uint64_t length) {
  const std::size_t back = std::min(written, replaced.size());
  for (std::size_t done = 0; done < back;) {
    const ssize_t n = sys::retryInterrupted([&] {
      return sys::calls().pwrite(fd_, replaced.data() + done, back - done, static_cast<off_t>(offset + done));
    });
    if (n <= 0) break;  // nothing more can be done; the failure is reported anyway
    done += static_cast<std::size_t>(n);
  }
  if (offset + written > length) {
    sys::retryInterrupted([&] { return sys::calls().ftruncate(fd_, static_cast<off_t>(length)); });
  }
  flushData(fd_);  // as far as the disk allows, like the rest of the undo
}

void failWritesPastTheFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace tanvel
