// The side files' bounded read, their lines, and their one-step write.
#include "data/SideFile.h"

#include <algorithm>
#include <optional>

#include "platform/Files.h"

namespace tanvel {

std::string_view sideFileTrimmed(std::string_view text) {
  constexpr std::string_view blanks = " \t";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

SideFileText readSideFile(const SideFile& file) {
  if (namesMatching(file.name).empty()) return {};
  FileReader reader(file.name, file.readWhere);
  std::optional<std::string> text = readAtMost(reader, file.longest);
  if (!text) {
    return {{}, std::string(file.name) + ": larger than " + std::to_string(file.longest >> 20) +
                    " MiB, which no file of " + file.holding + " is"};
  }
  return {std::move(*text), {}};
}

void writeSideFile(const SideFile& file, std::string_view text) { replaceFile(file.name, text, file.writeWhere); }

std::vector<SideFileLine> sideFileLines(std::string_view text) {
  std::vector<SideFileLine> lines;
  // Room for every line at once: a file of 32,767 fills is read on every economy.
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  std::size_t begin = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (begin < text.size()) {
    const auto lf = text.find('\n', begin);
    std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
    if (end > begin && text[end - 1] == '\r') --end;
    lines.push_back({begin, end, next});
    begin = next;
  }
  return lines;
}

std::string_view addedLineEnd(const std::vector<SideFileLine>& lines) {
  return !lines.empty() && lines.front().next > lines.front().end + 1 ? std::string_view("\r\n")
                                                                      : std::string_view("\n");
}

std::string withLineReplaced(std::string_view text, const SideFileLine& line, std::string_view replacement) {
  std::string out(text.substr(0, line.begin));
  out += replacement;
  out.append(text.substr(line.end));
  return out;
}

std::string readParts(std::string_view parts, std::string& comment,
                      const std::function<std::string(std::string_view part)>& readPart) {
  const auto hash = parts.find('#');
  if (hash != std::string_view::npos) {
    comment = std::string(sideFileTrimmed(parts.substr(hash)));
    parts = parts.substr(0, hash);
  }
  parts = sideFileTrimmed(parts);
  if (parts.empty()) return {};
  for (;;) {
    const auto comma = parts.find(',');
    const std::string_view part = sideFileTrimmed(parts.substr(0, comma));
    if (part.empty()) return "an empty part: parts are separated by single commas";
    std::string problem = readPart(part);
    if (!problem.empty()) return problem;
    if (comma == std::string_view::npos) return {};
    parts = parts.substr(comma + 1);
  }
}

}  // namespace tanvel
