// Sync tools' conflict copies of data files and the one line said of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataFileNames.h"

// Copies of data files that sync tools leave beside them when two machines changed a
// file at once. The program reads only the file under the name in use, so what was
// entered on the other machine is in the copy and nowhere else.
namespace tanvel {

enum class ConflictKind { syncthing, dropbox, nextcloud, caseVariant };

struct ConflictCopy {
  std::string name;      // the copy
  std::string original;  // the data file it is a copy of, as the program names it
  DataFileKind kind;
  ConflictKind by;
};

// The conflict copy a name is, if any:
//   Syncthing  NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.EXT (the device part missing
//              in older versions; a copy of a copy adds another such part)
//   Dropbox    NAME (WHO's conflicted copy YYYY-MM-DD).EXT (a number may follow the date)
//   Nextcloud  NAME (conflicted copy [USER ]YYYY-MM-DD HHMMSS).EXT
// where NAME.EXT is a data file's name in any case. Case variants need the whole folder:
// conflictCopiesAmong.
std::optional<ConflictCopy> conflictCopyName(std::string_view name);

// The conflict copies among a folder's names, in name order: the ones above, and every
// case variant of a data file beside the one in use (TNVL1.DAT and tnvl1.dat).
std::vector<ConflictCopy> conflictCopiesAmong(const std::vector<std::string>& names);

// Those of the current directory.
std::vector<ConflictCopy> conflictCopiesInFolder();

// The one line the full-screen program and every command put on standard error when
// there are any, after "tanvel: ": "sync conflict copies beside the data files:
// TNVL1.sync-conflict-....DAT (of TNVL1.DAT), ...; tanvel check compares them", the
// first five named and then "and N more (M in all)". Empty when there are none.
std::string conflictCopiesLine(const std::vector<ConflictCopy>& copies);

// That line for the current directory. A folder that cannot be listed gives none: the
// notice never stops what it comes before, which says its own failure.
std::string conflictCopiesNotice();

// Which numbered units differ between two versions of a file: the records of a record
// file, the slots of the directory; bytes past a file's end count as zero, as the
// program reads them. For the presets, the intervals and the fill-ups, 1 when they differ.
std::vector<int> differingUnits(DataFileKind kind, std::string_view inUse, std::string_view copy);

struct ConflictComparison {
  ConflictCopy copy;
  std::vector<int> differing;  // record, slot or 1, as differingUnits gives them
  bool originalMissing = false;
  bool tooLarge = false;  // the copy (or the file in use) holds more than largestDataFile
};

// The copy read beside the file in use (a missing one reads as empty), neither read
// past largestDataFile. `names` is the folder's listing, sorted, that the copy was found
// in: thousands of copies are compared on one listing.
ConflictComparison compareWithInUse(const ConflictCopy& copy, const std::vector<std::string>& names);

}  // namespace tanvel
