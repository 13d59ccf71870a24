// Backup archives made and read through libarchive, loaded by the first that needs it.
#include "formats/Backup.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "formats/Digest.h"
#include "platform/SharedLibrary.h"

namespace tanvel {
namespace {

// libarchive, loaded by the first backup or restore.
#define TANVEL_ARCHIVE_FUNCTIONS(X) \
  X(archive_entry_filetype) \
  X(archive_entry_free) \
  X(archive_entry_hardlink) \
  X(archive_entry_new) \
  X(archive_entry_pathname) \
  X(archive_entry_pathname_utf8) \
  X(archive_entry_set_filetype) \
  X(archive_entry_set_mtime) \
  X(archive_entry_set_pathname) \
  X(archive_entry_set_perm) \
  X(archive_entry_set_size) \
  X(archive_entry_size) \
  X(archive_entry_size_is_set) \
  X(archive_entry_symlink) \
  X(archive_error_string) \
  X(archive_filter_bytes) \
  X(archive_read_data) \
  X(archive_read_free) \
  X(archive_read_new) \
  X(archive_read_next_header) \
  X(archive_read_open_memory) \
  X(archive_read_support_filter_gzip) \
  X(archive_read_support_format_tar) \
  X(archive_write_add_filter_gzip) \
  X(archive_write_close) \
  X(archive_write_data) \
  X(archive_write_free) \
  X(archive_write_header) \
  X(archive_write_new) \
  X(archive_write_open2) \
  X(archive_write_set_bytes_in_last_block) \
  X(archive_write_set_filter_option) \
  X(archive_write_set_format_ustar)

TANVEL_DLOPEN_NOTE(archiveNote, TANVEL_ARCHIVE_SONAME, "archive", "backup and restore archives");

struct ArchiveLibrary {
  SharedLibrary library{TANVEL_ARCHIVE_SONAME, "backup and restore"};
  TANVEL_ARCHIVE_FUNCTIONS(TANVEL_LIBRARY_FUNCTION)
};

const ArchiveLibrary& archiveLibrary() {
  static const ArchiveLibrary library;
  return library;
}

// zlib, for the one thing the archive library does not say: where the gzip data ends.
// It reads past a stream's end as though nothing were there.
TANVEL_DLOPEN_NOTE(zlibNote, TANVEL_ZLIB_SONAME, "zlib", "checking that a backup archive ends where its data ends");

struct ZLibrary {
  SharedLibrary library{TANVEL_ZLIB_SONAME, "backup and restore"};
#define TANVEL_ZLIB_FUNCTIONS(X) X(inflateInit2_) X(inflate) X(inflateEnd)
  TANVEL_ZLIB_FUNCTIONS(TANVEL_LIBRARY_FUNCTION)
#undef TANVEL_ZLIB_FUNCTIONS
};

const ZLibrary& zLibrary() {
  static const ZLibrary library;
  return library;
}

// Why bytes follow the archive's end, or nothing. `tarEnd` is where the tar's own end
// was met in the unpacked data. Only zeros may follow it there, a tar's filling, and
// only zeros the single gzip stream: writers that fill the last tape block put them.
std::string problemAfterEnd(std::string_view bytes, std::uint64_t tarEnd) {
  const ZLibrary& z = zLibrary();
  z_stream stream{};
  if (z.inflateInit2_(&stream, 16 + MAX_WBITS, ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK) {
    return "the archive could not be read: out of memory";
  }
  std::unique_ptr<z_stream, void (*)(z_stream*)> done(&stream, [](z_stream* s) { zLibrary().inflateEnd(s); });
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  // A tar's filling is at most a record of 10240 bytes; far more is no filling.
  const std::uint64_t filling = 1u << 20;
  const std::string after = "the archive has data after its end (a backup is one tar compressed with gzip, and nothing after it)";
  std::uint64_t out = 0;
  unsigned char buffer[65536];
  for (;;) {
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    const int status = z.inflate(&stream, Z_NO_FLUSH);
    const std::size_t got = sizeof buffer - stream.avail_out;
    for (std::size_t i = 0; i < got; ++i) {
      if (out + i >= tarEnd && buffer[i] != 0) return after;
    }
    out += got;
    if (out > tarEnd + filling) return after;
    if (status == Z_STREAM_END) {
      const std::string_view rest = bytes.substr(bytes.size() - stream.avail_in);
      return rest.find_first_not_of('\0') == std::string_view::npos ? "" : after;
    }
    if (status != Z_OK) return "the archive is damaged: its gzip data is cut short or fails its check";
  }
}

using Archive = std::unique_ptr<archive, int (*)(archive*)>;
using Entry = std::unique_ptr<archive_entry, void (*)(archive_entry*)>;

std::string errorOf(archive* a) {
  const ArchiveLibrary& lib = archiveLibrary();
  const char* text = lib.archive_error_string(a);
  return text != nullptr ? text : "the archive library gave no reason";
}

// The library says nothing of a gzip stream cut short or failing its check (the end of
// the data, the CRC and length after it), which is all a reading of entries can still meet.
std::string readErrorOf(archive* a) {
  const ArchiveLibrary& lib = archiveLibrary();
  if (lib.archive_error_string(a) == nullptr) return "its gzip data is cut short or fails its check";
  return errorOf(a);
}

// ---- writing

la_ssize_t appendTo(archive*, void* out, const void* bytes, size_t count) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), count);
  return static_cast<la_ssize_t>(count);
}

std::string manifestOf(const std::vector<NamedBytes>& files) {
  std::string manifest = std::string(backupFormatLine) + "\n";
  for (const NamedBytes& file : files) {
    manifest += sha256Hex(file.bytes) + " " + std::to_string(file.bytes.size()) + " " + file.name + "\n";
  }
  return manifest;
}

bool addEntry(archive* a, const std::string& name, std::string_view bytes, std::int64_t modified) {
  const ArchiveLibrary& lib = archiveLibrary();
  Entry entry(lib.archive_entry_new(), lib.archive_entry_free);
  if (!entry) return false;
  lib.archive_entry_set_pathname(entry.get(), name.c_str());
  lib.archive_entry_set_filetype(entry.get(), AE_IFREG);
  lib.archive_entry_set_perm(entry.get(), 0644);
  lib.archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes.size()));
  lib.archive_entry_set_mtime(entry.get(), static_cast<time_t>(modified), 0);
  if (lib.archive_write_header(a, entry.get()) != ARCHIVE_OK) return false;
  return bytes.empty() ||
         lib.archive_write_data(a, bytes.data(), bytes.size()) == static_cast<la_ssize_t>(bytes.size());
}

// What keeps the files out of a backup, or nothing.
std::string problemWithFiles(const std::vector<NamedBytes>& files) {
  std::set<std::string> seen;
  std::uint64_t total = 0;
  for (const NamedBytes& file : files) {
    if (!dataFileName(file.name)) return file.name + " is not a file TANVEL keeps";
    if (!seen.insert(asciiLowered(file.name)).second) return file.name + " is there twice (case aside)";
    if (file.bytes.size() > largestBackupFile) {
      return file.name + " is " + std::to_string(file.bytes.size()) + " bytes, more than a data file can be (" +
             std::to_string(largestBackupFile) + ")";
    }
    total += file.bytes.size();
  }
  if (total > largestBackup) {
    return "the data files are " + std::to_string(total) + " bytes together, more than a backup holds (" +
           std::to_string(largestBackup) + ")";
  }
  return {};
}

// ---- reading

bool isHexDigest(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

struct ManifestLine {
  std::string digest;
  std::uint64_t size;
};

// The manifest's lines by name, or why it does not read.
struct Manifest {
  std::map<std::string, ManifestLine> files;
  std::string problem;
};

Manifest parseManifest(std::string_view text) {
  Manifest manifest;
  auto fail = [&manifest](std::string why) {
    manifest.files.clear();
    manifest.problem = std::string(backupManifestName) + ": " + std::move(why);
    return manifest;
  };
  if (text.empty()) return fail("empty; not a TANVEL backup's manifest");
  std::set<std::string> seen;
  for (int number = 1; !text.empty(); ++number) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return fail("line " + std::to_string(number) + " does not end");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (number == 1) {
      if (line == backupFormatLine) continue;
      const std::string_view prefix = "TANVEL backup ";
      if (line.substr(0, prefix.size()) == prefix) {
        return fail("format " + std::string(line.substr(prefix.size())) + "; this TANVEL reads format 1");
      }
      return fail("not a TANVEL backup's manifest");
    }
    const std::string where = "line " + std::to_string(number);
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos) return fail(where + " is not \"SHA-256 SIZE NAME\"");
    const std::string_view digest = line.substr(0, first);
    const std::string_view sizeText = line.substr(first + 1, second - first - 1);
    const std::string name(line.substr(second + 1));
    std::uint64_t size = 0;
    const auto [stop, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    if (!isHexDigest(digest)) return fail(where + ": not a SHA-256 in hex");
    if (error != std::errc() || stop != sizeText.data() + sizeText.size() || sizeText.empty()) {
      return fail(where + ": not a size");
    }
    if (!dataFileName(name)) return fail(where + ": " + name + " is not a file TANVEL keeps");
    if (!seen.insert(asciiLowered(name)).second) return fail(where + ": " + name + " is there twice (case aside)");
    manifest.files.emplace(name, ManifestLine{std::string(digest), size});
  }
  return manifest;
}

// Why an entry may not be restored, or nothing: checked before any of its bytes are read.
std::string problemWithEntry(archive_entry* entry, const std::string& name) {
  const ArchiveLibrary& lib = archiveLibrary();
  if (name.empty()) return "an entry without a name";
  if (name.front() == '/') return name + ": an absolute path, which leaves the folder";
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t slash = std::min(name.find('/', start), name.size());
    if (name.compare(start, slash - start, "..") == 0) return name + ": a path with .., which leaves the folder";
    start = slash + 1;
  }
  if (lib.archive_entry_hardlink(entry) != nullptr) return name + ": a hard link";
  switch (lib.archive_entry_filetype(entry)) {
    case AE_IFREG: break;
    case AE_IFLNK: return name + ": a symbolic link";
    case AE_IFCHR:
    case AE_IFBLK: return name + ": a device";
    case AE_IFDIR: return name + ": a folder";
    case AE_IFIFO: return name + ": a FIFO";
    default: return name + ": not a regular file";
  }
  if (lib.archive_entry_symlink(entry) != nullptr) return name + ": a symbolic link";
  if (name.find('/') != std::string::npos) return name + ": a path into a folder; a backup holds the data files alone";
  if (name != backupManifestName && !dataFileName(name)) return name + ": not a file TANVEL keeps";
  return {};
}

// The entry's bytes, read no further than `limit`; nothing when it holds more.
std::optional<std::string> readData(archive* a, std::uint64_t limit, std::string& problem) {
  const ArchiveLibrary& lib = archiveLibrary();
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const la_ssize_t n = lib.archive_read_data(a, buffer, sizeof buffer);
    if (n < 0) {
      problem = "the archive is damaged: " + readErrorOf(a);
      return std::nullopt;
    }
    if (n == 0) return bytes;
    if (bytes.size() + static_cast<std::size_t>(n) > limit) return std::nullopt;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string backupFileName(const Date& today) { return "tanvel-backup-" + isoText(today) + ".tar.gz"; }

BackupArchive makeBackupArchive(const std::vector<NamedBytes>& files, std::int64_t modified) {
  BackupArchive result;
  result.problem = problemWithFiles(files);
  if (!result.problem.empty()) return result;
  const ArchiveLibrary& lib = archiveLibrary();
  Archive a(lib.archive_write_new(), lib.archive_write_free);
  std::string out;
  auto failed = [&] {
    result.problem = "the archive could not be made: " + errorOf(a.get());
    return result;
  };
  if (!a) return BackupArchive{{}, "the archive could not be made: out of memory"};
  // ustar: every tar reads it, and the names are short. No time in the gzip header, so
  // the same files and stamp give the same bytes; no filling of zeros after the gzip
  // stream up to a tape block.
  if (lib.archive_write_set_format_ustar(a.get()) != ARCHIVE_OK || lib.archive_write_add_filter_gzip(a.get()) != ARCHIVE_OK ||
      lib.archive_write_set_bytes_in_last_block(a.get(), 1) != ARCHIVE_OK ||
      lib.archive_write_set_filter_option(a.get(), "gzip", "timestamp", nullptr) != ARCHIVE_OK ||
      lib.archive_write_open2(a.get(), &out, nullptr, appendTo, nullptr, nullptr) != ARCHIVE_OK) {
    return failed();
  }
  if (!addEntry(a.get(), backupManifestName, manifestOf(files), modified)) return failed();
  for (const NamedBytes& file : files) {
    if (!addEntry(a.get(), file.name, file.bytes, modified)) return failed();
  }
  if (lib.archive_write_close(a.get()) != ARCHIVE_OK) return failed();
  result.bytes = std::move(out);
  return result;
}

BackupContents readBackupArchive(std::string_view bytes) {
  BackupContents result;
  auto refuse = [&result](std::string why) {
    result.files.clear();
    result.problem = std::move(why);
    return result;
  };
  if (bytes.size() > largestBackupArchive) return refuse("the archive is bigger than any backup TANVEL makes");
  const ArchiveLibrary& lib = archiveLibrary();
  Archive a(lib.archive_read_new(), lib.archive_read_free);
  if (!a) return refuse("the archive could not be read: out of memory");
  // A gzip-compressed tar and nothing else: no other filter or format is looked at. The
  // library takes an uncompressed tar as well, so the gzip magic is looked at too.
  lib.archive_read_support_filter_gzip(a.get());
  lib.archive_read_support_format_tar(a.get());
  const bool gzip = bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';
  if (lib.archive_read_open_memory(a.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    if (gzip && lib.archive_error_string(a.get()) == nullptr) return refuse("the archive is damaged: " + readErrorOf(a.get()));
    return refuse("not a .tar.gz: " + errorOf(a.get()));
  }
  if (!gzip) {
    return refuse("not a .tar.gz: it does not begin as gzip data does (a backup is a tar compressed with gzip)");
  }
  std::optional<std::string> manifestText;
  std::set<std::string> seen;
  std::uint64_t total = 0;
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = lib.archive_read_next_header(a.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    const auto damaged = [&] {
      const bool said = lib.archive_error_string(a.get()) != nullptr;
      return refuse((said && result.files.empty() && !manifestText ? "not a .tar.gz: " : "the archive is damaged: ") +
                    readErrorOf(a.get()));
    };
    // A name the locale cannot hold (any but ASCII, in the command line's C locale) is
    // only a warning; such an entry is refused for what it is, never restored.
    if (status != ARCHIVE_OK && (status != ARCHIVE_WARN || entry == nullptr)) return damaged();
    const char* path = lib.archive_entry_pathname(entry);
    if (path == nullptr) path = lib.archive_entry_pathname_utf8(entry);
    const std::string name = path != nullptr ? path : "";
    if (std::string why = problemWithEntry(entry, name); !why.empty()) return refuse(why);
    if (status == ARCHIVE_WARN) return damaged();
    if (!seen.insert(asciiLowered(name)).second) return refuse(name + ": there twice in the archive (case aside)");
    const bool isManifest = name == backupManifestName;
    const std::uint64_t limit = isManifest ? largestManifest : std::min(largestBackupFile, largestBackup - total);
    const std::string tooBig = limit < largestBackupFile && !isManifest
                                   ? name + ": the files so far are more than a backup holds together"
                                   : name + ": bigger than any file a backup holds";
    if (lib.archive_entry_size_is_set(entry) && static_cast<std::uint64_t>(lib.archive_entry_size(entry)) > limit) {
      return refuse(tooBig);
    }
    std::string problem;
    std::optional<std::string> data = readData(a.get(), limit, problem);
    if (!data) return refuse(problem.empty() ? tooBig : problem);
    if (isManifest) {
      manifestText = std::move(*data);
    } else {
      total += data->size();
      result.files.push_back({name, std::move(*data)});
    }
  }
  if (std::string why = problemAfterEnd(bytes, static_cast<std::uint64_t>(lib.archive_filter_bytes(a.get(), 0)));
      !why.empty()) {
    return refuse(why);
  }
  if (!manifestText) return refuse(std::string("no ") + backupManifestName + " in the archive: not a TANVEL backup");
  Manifest manifest = parseManifest(*manifestText);
  if (!manifest.problem.empty()) return refuse(manifest.problem);
  for (const NamedBytes& file : result.files) {
    const auto line = manifest.files.find(file.name);
    if (line == manifest.files.end()) return refuse(file.name + ": in the archive but not in its manifest");
    if (line->second.size != file.bytes.size()) {
      return refuse(file.name + ": " + std::to_string(file.bytes.size()) + " bytes, the manifest says " +
                    std::to_string(line->second.size));
    }
    if (line->second.digest != sha256Hex(file.bytes)) {
      return refuse(file.name + ": its SHA-256 is not the manifest's (the file was changed or damaged)");
    }
    manifest.files.erase(line);
  }
  if (!manifest.files.empty()) {
    return refuse(manifest.files.begin()->first + ": in the manifest but not in the archive");
  }
  return result;
}

}  // namespace tanvel
