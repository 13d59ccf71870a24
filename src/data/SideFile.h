// The text files a user may keep beside the data files: read bounded, split into lines,
// replaced whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// units.txt, fuel.txt and intervals.txt share one way in and out: a folder without the
// file has none of what it holds, a file past its bound is refused unread beyond that
// point, and a write replaces the file in one step (the caller holds the folder's lock).
// Each file keeps its own lines' layout; this is only the bytes around them.
namespace tanvel {

struct SideFile {
  const char* name;       // as the program writes it; found without regard to case
  std::uint64_t longest;  // bytes, a whole number of MiB: no such file comes near it
  const char* holding;    // what it is a file of, for the refusal: "units", "fill-ups"
  const char* readWhere;  // the failures' where, as for any data file
  const char* writeWhere;
};

// The text, empty when there is no file; `error` past the bound, as
// "units.txt: larger than 1 MiB, which no file of units is". Failures of the file
// itself (not a regular file, unreadable) are thrown as for any data file.
struct SideFileText {
  std::string text;
  std::string error;
};
SideFileText readSideFile(const SideFile& file);

// Replaces the file (or creates it) in one step; a failure leaves the old file whole.
void writeSideFile(const SideFile& file, std::string_view text);

// A line's text is [begin, end), without its LF or CR LF; the next line begins at next.
struct SideFileLine {
  std::size_t begin, end, next;
  std::string_view in(std::string_view text) const { return text.substr(begin, end - begin); }
};
// The lines of the text, a byte order mark at its start skipped; a text that ends in a
// line end has no empty line after it.
std::vector<SideFileLine> sideFileLines(std::string_view text);
// The line end lines added to the text take: CR LF when its first line ends so, else LF.
std::string_view addedLineEnd(const std::vector<SideFileLine>& lines);
// The text with one of its lines' text replaced, its line end and every other byte kept.
std::string withLineReplaced(std::string_view text, const SideFileLine& line, std::string_view replacement);

// The text without the spaces and tabs around it.
std::string_view sideFileTrimmed(std::string_view text);

// The parts of a line after its colon, "5000 miles, 6 months  # a comment": a hash
// begins the comment (`comment`, trimmed); the parts between single commas, trimmed,
// each go to `readPart`, which says its problem or nothing. The first problem, or empty.
std::string readParts(std::string_view parts, std::string& comment,
                      const std::function<std::string(std::string_view part)>& readPart);

}  // namespace tanvel
