// The presets file: read, saved, and where the shipped one is.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/PresetTable.h"

namespace tanvel {

inline constexpr const char* presetsFileName = "tanstrg.dat";
// How much of a presets file is read at most: ten items of the longest text, quoted, with
// their line ends, take under 3 KiB; what lies past the limit is taken as the file's end.
inline constexpr std::size_t presetsReadLimit = 64 * 1024;

// The ten items at the start of a presets file's contents; failure 62 when the
// contents end before the tenth item has begun.
PresetTable parsePresets(std::string_view contents);
// The same over contents handed out piece by piece, an empty piece at their end; only
// as many pieces are asked for as the ten items need.
using PresetSource = std::function<std::string_view()>;
PresetTable parsePresets(PresetSource source);

// The file as it is saved: each entry between double quotes, then CR LF.
std::string presetsFileContents(const PresetTable& table);

// The presets of tanstrg.dat, read only as far as the ten items go. Failure 53 when it
// is missing, its detail saying where the shipped copy is; 64 when it is not a regular
// file.
PresetTable readPresets();
// The same where the folder has them: none where it has no tanstrg.dat, and none with
// `problem` ("tanstrg.dat: why") where it has one that does not read.
struct PresetsFound {
  std::optional<PresetTable> table;
  std::string problem;
};
PresetsFound presetsIfAny();

// The path of a file shipped with the program, named below share/tanvel/: beside it when
// it was installed under a prefix of its own (<prefix>/bin/tanvel,
// <prefix>/share/tanvel/NAME) or runs in the build folder, otherwise under the prefix it
// was built for, where it is not looked for.
std::string shippedFile(std::string_view name);
// The presets file shipped with the program, shippedFile("tanstrg.dat").
std::string shippedPresets();

// Replaces tanstrg.dat with the ten entries; a failed save leaves the old file whole.
void savePresets(const PresetTable& table);

}  // namespace tanvel
