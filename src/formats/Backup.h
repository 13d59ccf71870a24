// A data folder's backup: a .tar.gz of its data files with their manifest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Date.h"
#include "data/DataFileNames.h"

// A backup of a data folder: a .tar.gz of its data files, flat, with a manifest of each
// file's size and SHA-256 beside them. Bytes in, values out: nothing here touches a file,
// and every refusal comes back as a value with its reason.
namespace tanvel {

// The manifest's entry in the archive, and its first line.
inline constexpr const char* backupManifestName = "MANIFEST";
inline constexpr const char* backupFormatLine = "TANVEL backup 1";

// Bounds a backup keeps, so that an archive never inflates past what a data folder
// can be. The largest file the program writes is a record file of 32767 records (4 MiB
// less 128 bytes); fifteen of them full are 60 MiB.
inline constexpr std::uint64_t largestBackupFile = largestDataFile;
inline constexpr std::uint64_t largestBackup = 128u << 20;  // the files together
inline constexpr std::uint64_t largestManifest = 1u << 20;
// No archive within the bounds is bigger than this, for a caller that reads one from a file.
inline constexpr std::uint64_t largestBackupArchive = largestBackup + (16u << 20);

// tanvel-backup-2026-12-25.tar.gz
std::string backupFileName(const Date& today);

struct BackupArchive {
  std::string bytes;
  std::string problem;  // why there is no archive
};

// The archive of the files, the manifest first and then the files in the order given,
// each a regular file of mode 0644 stamped `modified` (seconds since 1970). Only data
// files' names, none twice (case aside), within the bounds: a backup that could not be
// restored is never made.
BackupArchive makeBackupArchive(const std::vector<NamedBytes>& files, std::int64_t modified);

struct BackupContents {
  std::vector<NamedBytes> files;  // in the archive's order, exact names
  std::string problem;            // why the archive is refused; no files then
  bool ok() const { return problem.empty(); }
};

// The files of an archive once every one of them has been checked: each a regular file
// under a data file's name (the name as the archive has it) with no folder in its path,
// none twice, every one in the manifest with its size and SHA-256 and every manifest
// line in the archive, all within the bounds. Anything else refuses the whole archive.
BackupContents readBackupArchive(std::string_view archive);

}  // namespace tanvel
