// The folders of src/ and which of them each may include: the layering every library's
// link line follows (tests/layers checks the links), held here for the #include lines
// too. Each library exports only its own folder, so the compiler already refuses an
// include of a library it does not link; this holds what it cannot see: the folders
// inside one library's reach (platform/tty lies inside platform/, commands/ inside
// cli/), the folder every include must name, and the picture as a whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folder -> the folders its files may include (its own always). "" is src/ itself.
const std::map<std::string, std::set<std::string>> allowed = {
    {"core", {}},
    {"console", {"core"}},
    {"platform", {"core", "console"}},
    {"platform/tty", {"core", "console", "platform"}},
    {"data", {"core", "console", "platform"}},
    {"models", {"core", "console", "data"}},
    {"formats", {"core", "console", "platform", "data", "models", "import"}},
    {"import", {"core", "platform", "data", "models"}},
    {"cli", {"core", "console", "platform", "data", "models", "formats", "import"}},
    {"cli/commands", {"core", "console", "platform", "data", "models", "formats", "import", "cli"}},
    {"session", {"core", "console", "data"}},
    {"directory", {"core", "console", "data", "session"}},
    {"records", {"core", "console", "data", "session"}},
    {"reports", {"core", "console", "data", "session", "models"}},
    {"presets", {"core", "console", "data", "session"}},
    {"app", {"core", "console", "data", "session", "directory", "records", "reports", "presets"}},
    {"", {"core", "console", "platform", "platform/tty", "data", "session", "app", "formats", "cli"}},
};

// Headers of an allowed folder that a folder may still not include: the models work from
// a log's records, its fills and its intervals as values, never from their files.
const std::map<std::string, std::set<std::string>> refused = {
    {"models", {"data/RecordFile.h", "data/LogScanner.h", "data/FuelFile.h", "data/IntervalsFile.h"}},
};

struct Include {
  std::string file;     // relative to src/
  std::string target;   // as written between the quotes
};

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Each include that breaks the picture, as "file: target" with the reason.
std::vector<std::string> violations(const std::vector<Include>& includes) {
  std::vector<std::string> found;
  for (const Include& include : includes) {
    const std::string from = folderOf(include.file);
    const std::string to = folderOf(include.target);
    const auto rule = allowed.find(from);
    std::string why;
    if (rule == allowed.end()) {
      why = "its folder is not in the picture";
    } else if (to.empty()) {
      why = "includes must name their folder";
    } else if (to != from && rule->second.count(to) == 0) {
      why = from + " may not include " + to;
    } else if (const auto headers = refused.find(from);
               headers != refused.end() && headers->second.count(include.target) != 0) {
      why = from + " takes values, not " + include.target;
    }
    if (!why.empty()) found.push_back(include.file + ": \"" + include.target + "\": " + why);
  }
  return found;
}

std::vector<Include> includesUnder(const fs::path& src) {
  static const std::regex line(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> includes;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const std::string file = fs::relative(entry.path(), src).generic_string();
    std::ifstream in(entry.path());
    for (std::string text; std::getline(in, text);) {
      std::smatch match;
      if (std::regex_search(text, match, line)) includes.push_back({file, match[1]});
    }
  }
  return includes;
}

TEST(IncludeDirections, EveryIncludeInSrcPointsDown) {
  const std::vector<Include> includes = includesUnder(fs::path(TANVEL_SOURCE_DIR) / "src");
  ASSERT_GT(includes.size(), 50u) << "src/ was not found";
  for (const std::string& v : violations(includes)) ADD_FAILURE() << v;
}

TEST(IncludeDirections, AnUpwardOrSidewaysIncludeIsCaught) {
  const std::vector<Include> planted = {
      {"console/Console.h", "session/Session.h"},       // upward
      {"core/Text.h", "console/Format.h"},              // core is the bottom
      {"formats/Reports.cpp", "cli/Command.h"},         // a rendering takes values
      {"import/Import.cpp", "formats/Json.h"},          // the import beside the renderings
      {"data/RecordFile.h", "platform/tty/TtyTerminal.h"},  // into the terminal backend
      {"records/RecordEntry.cpp", "directory/DirectoryScreens.h"},  // another screen's header
      {"reports/PrintLog.cpp", "ReportScreens.h"},     // no folder
      {"newfolder/X.cpp", "console/Console.h"},        // a folder nobody placed
      {"models/Summaries.h", "data/RecordFile.h"},     // a model reading the file
  };
  EXPECT_EQ(violations(planted).size(), planted.size());
  EXPECT_TRUE(violations({{"reports/PrintLog.cpp", "models/Summaries.h"},
                          {"platform/tty/KeyDecoder.cpp", "core/Cp437.h"},
                          {"models/Summaries.h", "data/RecordsRead.h"},
                          {"main.cpp", "app/App.h"}})
                  .empty());
}

// The system is called from platform/ alone: the headers that declare its calls are
// included nowhere else. What other folders take of them is types and constants only:
// the modes of sys/stat.h (for the seam's stat results) and sig_atomic_t.
TEST(IncludeDirections, OnlyThePlatformIncludesTheSystemsCalls) {
  static const std::regex systemHeader(
      R"re(^\s*#\s*include\s*<((unistd|fcntl|dlfcn|iconv|signal|locale|poll|termios|dirent|pwd|spawn|sys/[a-z]+)\.h|csignal|clocale)>)re");
  static const std::set<std::string> typesOnly = {"sys/stat.h", "csignal"};
  const fs::path src = fs::path(TANVEL_SOURCE_DIR) / "src";
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string file = fs::relative(entry.path(), src).generic_string();
    if (!entry.is_regular_file() || file.rfind("platform/", 0) == 0) continue;
    std::ifstream in(entry.path());
    for (std::string text; std::getline(in, text);) {
      std::smatch match;
      if (std::regex_search(text, match, systemHeader) && typesOnly.count(match[1]) == 0) {
        ADD_FAILURE() << file << ": <" << match[1] << ">: a system call belongs behind the seam in platform/";
      }
    }
  }
}

}  // namespace
