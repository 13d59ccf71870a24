// The shipped rules found in share/tanvel/import/.
#include "import/ImportFormats.h"

#include <algorithm>

#include "core/Failure.h"
#include "core/NearestWords.h"
#include "data/PresetsFile.h"
#include "platform/FolderEntries.h"
#include "platform/Files.h"

namespace tanvel {
namespace {

constexpr std::string_view suffix = ".rules";

// Letters, digits, "-" and "_" leave no room for a slash or a dot, so a name that passes can't
// lead the joined path out of the shipped folder: "../x" is refused, and so is an empty name.
bool formatName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

}  // namespace

std::string shippedFormatsFolder() { return shippedFile("import"); }

std::string shippedFormat(const std::string& name) {
  if (!formatName(name)) return {};
  const std::string path = shippedFormatsFolder() + "/" + name + std::string(suffix);
  return readable(path) ? path : std::string();
}

std::vector<ShippedFormat> shippedFormats() {
  const std::string folder = shippedFormatsFolder();
  std::vector<ShippedFormat> formats;
  try {
    const FolderEntered entered(folder, "import");
    for (const std::string& file : folderNames("import")) {
      // A file called just ".rules" would have an empty name, hence <= and not <.
      if (file.size() <= suffix.size() || !file.ends_with(suffix)) continue;
      const std::string name = file.substr(0, file.size() - suffix.size());
      if (!formatName(name)) continue;
      const std::string text = readWholeFile(file, "import", FileAt::path);
      std::string first = text.substr(0, text.find('\n'));
      if (!first.empty() && first.back() == '\r') first.pop_back();
      // Leading marks and blanks go: "## My cars" is described as "My cars". A first line that is
      // no comment, or holds nothing but marks, gives an empty description, and the format is
      // still listed.
      const std::size_t words = first.find_first_not_of("# ");
      formats.push_back({name, first.starts_with("#") && words != std::string::npos ? first.substr(words) : ""});
    }
  } catch (const Failure& f) {
    // A Failure at one file ends the whole listing, not just that entry.
    throw Refusal{"cannot read the shipped import formats in " + folder + ": " + whyOf(f, folder)};
  }
  std::sort(formats.begin(), formats.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return formats;
}

std::string unknownFormatText(const std::string& from) {
  std::vector<std::string> names;
  try {
    // The names arrive only once the whole listing has succeeded, so a Refusal leaves them empty
    // and the text below falls back to naming the command.
    for (const ShippedFormat& format : shippedFormats()) names.push_back(format.name);
  } catch (const Refusal&) {
  }
  if (names.empty()) return "no such format (tanvel import --list-formats names them)";
  const std::vector<std::string> nearest = nearestWords(from, names);
  std::string text = "no such format; it is one of " + quotedChoices(names);
  return nearest.empty() ? text : text + "; did you mean " + quotedChoices(nearest) + "?";
}

}  // namespace tanvel
