// The names of a data folder's files, found without regard to case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Text.h"

namespace tanvel {

// The files a data folder holds for TANVEL, named as the program finds them: without
// regard to case.
enum class DataFileKind { directory, records, presets, intervals, units, fuel };

// The optional text file of service intervals the command line reads.
inline constexpr const char* intervalsFileName = "intervals.txt";
// The optional text file of the units each log is kept in (data/UnitsFile.h).
inline constexpr const char* unitsFileName = "units.txt";

// More than any data file can hold (a record file of 32767 records is 4 MiB less 128
// bytes): what a reader of a file that may be one takes at most.
inline constexpr std::uint64_t largestDataFile = 8u << 20;

struct DataFileName {
  DataFileKind kind;
  // The name the program opens the file by (TANLIST.DAT, TNVL<digits>.DAT, tanstrg.dat,
  // intervals.txt, units.txt, fuel.txt), the digits as the given name has them.
  std::string canonical;
};

// What the name is, if it is one of the data files: the directory, a record file (TNVL,
// up to three digits, .DAT: what a slot's three-character number field can name, none
// for a blank field), the presets, the intervals file, the units file or the fill-ups.
std::optional<DataFileName> dataFileName(std::string_view name);

// The data file a name is a leftover of, if any: ".TNVL1.DAT.Ab12Cd", the hidden name a
// whole-file replace writes before its rename, which only a SIGKILL or a power loss
// leaves behind.
std::optional<std::string> leftoverTemporaryOf(std::string_view name);

// Names are compared and folded as the file layer finds them, by core's ASCII rule
// (equalIgnoringAsciiCase, asciiLowered).

// One data file as the folder holds it: the name the program uses (the exact canonical
// name when there is one, else the first in byte order, as Files' resolveName picks)
// and the names of the same file in other cases beside it, which the program never
// reads.
struct DataFileGroup {
  DataFileName file;
  std::string inUse;
  std::vector<std::string> caseVariants;
};

// The data files among the names of a folder, sorted by the name in use.
std::vector<DataFileGroup> dataFilesAmong(std::vector<std::string> names);

// Bytes under a name: a data file read, or one from a backup.
struct NamedBytes {
  std::string name;
  std::string bytes;
};

}  // namespace tanvel
