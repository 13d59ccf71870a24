// Files: data files found without regard to case, read, written and replaced in one step.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Failure.h"

// Data files in the current directory. Existing files are found without regard to the
// case of their names (data folders copied from case-insensitive file systems must
// still be found); new files are created with the names as given.
//
// A data file is opened only when it is a regular file, and never in a way that could
// block (a FIFO planted under a data file's name). A symbolic link is followed for
// writing only when the user running the program owns it (the rule the kernel's
// protected-symlinks setting applies in shared folders), and no file is ever created
// through a link. What is written is on the disk before the call returns; a file
// created, renamed or removed is flushed into its folder too.
namespace tanvel {

// The failure code for an errno value.
int failureCodeForErrno(int error);
// The failure for an errno value met on a data file. Its detail names the file and
// gives the system's own message ("TNVL1.DAT: No space left on device").
Failure fileFailure(int error, const char* where, std::string_view name);

// Whether a name is the pattern, letters compared without regard to case; a "?" in the
// pattern stands for exactly one character. The one rule by which the data files are
// known by name.
bool matchesIgnoringCase(std::string_view pattern, std::string_view name);

// The name of an existing file in the current directory that equals `name` without
// regard to case (the exact name first), or `name` itself when there is none.
std::string resolveName(std::string_view name);

// The names in the current directory that match `pattern` without regard to case
// (matchesIgnoringCase).
std::vector<std::string> namesMatching(std::string_view pattern);

// Deletes the files (names as namesMatching gives them), all of them, then flushes the
// folder once.
void deleteNames(const std::vector<std::string>& names, const char* where);

// Flushes a folder, so that the names made, renamed or removed in it are on the disk;
// `shown` names it in a failure.
void syncFolder(const std::string& folder, const char* where, std::string_view shown);

// The length of a file of the current directory, its name found without regard to
// case; 0 when there is none.
std::uint64_t fileLength(std::string_view name, const char* where);

// Where a reader finds its file.
enum class FileAt {
  // A data file of the current directory, its name found without regard to case; a
  // regular file only, links followed as for the data files.
  dataFolder,
  // The file a path names, as the user gave it: links followed; a regular file or a pipe
  // (an input on the command line, `<(...)`, /dev/stdin on a pipe). A device, a socket
  // or a folder is refused (64): /dev/zero or a terminal would never end.
  path,
  // Standard input, whatever it is (the name is what failures call it): `-` on the
  // command line. It is left open.
  standardInput,
  // A file a path names, links followed, that must be a regular file: a pipe is refused
  // too, for a reader that must never wait (`show`, which git runs).
  regularPath,
  // A data file of the current directory under the exact name a listing of it gave, so
  // that no listing is made again for each of thousands of names.
  listedName,
};

// A file read from its start one piece at a time, for a reader that takes only as much
// as it needs. Failure 53 when the file does not exist, 64 when a data file is not a
// regular file (or a path names neither a regular file nor a pipe). Failures name the
// file: the name found, or the path as given.
class FileReader {
 public:
  FileReader(std::string_view name, const char* where, FileAt at = FileAt::dataFolder);
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();

  // The next bytes of the file; empty at its end.
  std::string_view next();
  // The size of a regular file as it stands now; none for a pipe, a terminal, a failure.
  std::optional<std::uint64_t> regularSize() const;

 private:
  int fd_ = -1;
  off_t offset_ = 0;
  bool sequential_ = false;  // a path may name a pipe, which has no offsets
  bool owned_ = true;        // standard input stays open
  std::string name_;
  const char* where_;
  std::vector<char> buffer_;
};

// The rest of what the reader hands out, or none when that passes `largest` bytes: the
// one bounded read, which reads no further than the piece that passes the bound.
std::optional<std::string> readAtMost(FileReader& file, std::uint64_t largest);

// The whole contents of a file; failure 53 when it does not exist.
std::string readWholeFile(std::string_view name, const char* where, FileAt at = FileAt::dataFolder);
// The same, but empty (nullopt) once more than `largest` bytes are read: a file that
// is larger is never held whole.
std::optional<std::string> readFileUpTo(std::string_view name, std::uint64_t largest, const char* where,
                                        FileAt at = FileAt::dataFolder);

// Replaces the data file with the contents as one step: written to a new file of a
// name of its own in the same folder (created, never opened through a link), flushed,
// then renamed over the old one, and the folder flushed, so a failure, a SIGKILL or a
// power loss leaves the old file whole or the new one, never a part. The new file gets
// the old one's permissions and, where the system allows, its owner; a file the user
// may not write is refused as a write in place would be. An ending signal (SIGTERM ...)
// waits until the rename, so it leaves no new file behind. A link of the user's own is
// followed: the file it names is replaced in its own folder and the link stays;
// someone else's link is refused (70), and a link to nothing fails with 53.
void replaceFile(std::string_view name, std::string_view contents, const char* where);

// How writeFileAt wrote its file.
enum class Written {
  replaced,    // a new file renamed over the old one
  inPlace,     // over the old file's bytes: its folder takes no new file, the file may be written
  asItStands,  // a pipe, a device or a terminal
};

// An output file named by a path (not found without regard to case): a regular file,
// or a new one, is replaced as replaceFile replaces a data file; a link the user owns
// is followed to the file it names, someone else's is refused (70), and so is a link on
// the way that checkLinksAlong refuses; a FIFO, a device or a terminal is written as it
// stands. An existing file whose folder the user may not
// write, but which the user may write, is written in place. Failures name `path`.
Written writeFileAt(const std::string& path, std::string_view contents, const char* where);

// Refuses (70) a path whose resolution meets a link the kernel's protected-symlinks
// rule would not follow: another user's link in a sticky folder anyone may write, unless
// it is the folder owner's. Applied whatever the system's own setting is, to every link
// on the way, so that a link planted in /tmp cannot lead an output into someone's
// folder. Failures name `shown`.
void checkLinksAlong(const std::string& path, const char* where, const std::string& shown);

// Refuses, before anything is written, what writeFileAt would not replace as a regular
// file: someone else's link, a link on the way (checkLinksAlong), and a FIFO, a device
// or a folder under the name (64), which a name the program makes up must never be,
// since writing one would block or go astray. Nothing there, a regular file, or the
// user's own link to one or to nothing will do.
void checkReplaceable(const std::string& path, const char* where);

// A new file at `path` (relative to the current directory or absolute) with the
// contents, made with O_EXCL and never through a link, and flushed before it returns.
// With `like`, the permissions of that file and, where the system allows, its owner;
// without, the user's usual ones (the umask's). Its folder is not flushed: the caller
// flushes it once for many.
void writeNewFile(const std::string& path, std::string_view contents, const struct stat* like, const char* where);

// Makes the folder; one that is there already will do, a file of its name fails with
// "File exists". Failures name `path`.
void makeFolder(const std::string& path, const char* where);

// Makes the folder and each folder above it that is missing, as mkdir -p does; one that
// is there already will do. Failures name the folder that could not be made.
void makeFolders(const std::string& path, const char* where);

// A path as it is typed to a shell: as it stands when it holds nothing a shell takes
// apart, otherwise between single quotes.
std::string shellWord(const std::string& path);

// Whether the two paths name the same file or folder (links followed).
bool sameFile(const std::string& a, const std::string& b);
// The path with every link followed and "." and ".." taken out; empty when it names
// nothing.
std::string resolvedPath(const std::string& path);

// The current directory's absolute path; empty when the system cannot tell (it was
// removed, say).
std::string currentFolder();
// The path of the running program; empty when the system cannot tell.
std::string programPath();
// Whether the file is there and may be read.
bool readable(const std::string& path);

// A folder made the current directory while the object lives; the directory it was
// started in is the current one again afterwards. Failures name `path`.
class FolderEntered {
 public:
  FolderEntered(const std::string& path, const char* where);
  ~FolderEntered();
  FolderEntered(const FolderEntered&) = delete;
  FolderEntered& operator=(const FolderEntered&) = delete;

 private:
  int previous_ = -1;
};

// A random-access file read and written in whole blocks; bytes past its end read as zero.
class BlockFile {
 public:
  BlockFile() = default;
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;
  ~BlockFile();

  // Opens the file for reading and writing, creating it empty when missing. A file the
  // system will not let the program write (a read-only file or disk) is opened for
  // reading alone, so that it can still be viewed; writing it then fails with 70.
  void open(std::string_view name, const char* where);
  // Opens the file for reading only, creating nothing: a file that is not there reads
  // as an empty one (false). Writing fails either way.
  bool openForReading(std::string_view name, const char* where);
  void close();
  bool isOpen() const { return fd_ >= 0 || absent_; }
  bool writable() const { return fd_ >= 0 && readOnlyError_ == 0; }
  const std::string& name() const { return name_; }

  // Gives how many of the bytes the file held; the rest, past its end, are zero.
  std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t count, const char* where) const;
  // The bytes the file holds now: 0 for one opened for reading that does not exist, and
  // for one whose size cannot be told (then reading tells what is wrong).
  std::uint64_t size() const;
  // Writes the bytes, however many, and flushes them to the disk once before it
  // returns. Fails with 53, writing nothing, when the file is no longer the one of its
  // name in the current directory (removed or replaced since it was opened). A write
  // that fails part way is undone as far as the disk allows, so the file keeps its old
  // bytes and length.
  void write(std::uint64_t offset, const std::uint8_t* in, std::size_t count, const char* where);
  // Fails as write() would before it writes anything: 70 when the file was opened for
  // reading alone, 53 when it is no longer the file of its name. Gives the file's length.
  std::uint64_t checkWritable(const char* where) const;

 private:
  void undoWrite(std::uint64_t offset, const std::vector<std::uint8_t>& replaced,
                 std::size_t written, std::uint64_t length);

  int fd_ = -1;
  int readOnlyError_ = 0;  // why the file was opened for reading only
  bool absent_ = false;    // opened for reading, and there is no such file
  std::string name_;
};

// Past the file-size limit (ulimit -f) a write fails with EFBIG, which is said as a full
// disk is, instead of SIGXFSZ ending the program in the middle of a record.
void failWritesPastTheFileSizeLimit();

}  // namespace tanvel
