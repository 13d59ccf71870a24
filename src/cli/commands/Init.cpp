// tanvel init: a data folder ready for the first start, made when missing, with the
// shipped presets copied in when it has none. Nothing else of the folder is touched.
#include <memory>

#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "data/PresetsFile.h"
#include "platform/Files.h"

namespace tanvel::commands {
namespace {

struct Init {
  std::string given = ".";

  void addOptions(CLI::App& command) {
    command.add_option("FOLDER", given, "The data folder, made when missing (default: the current directory)")
        ->type_name("");
  }

  int run(Context& context) {
    const std::string wanted = context.path(given);
    // A folder that is there is looked into first: one with presets needs nothing else.
    const bool there = !resolvedPath(wanted).empty();
    std::unique_ptr<DataFolder> folder;
    if (there) {
      folder = std::make_unique<DataFolder>(wanted);
      const std::vector<std::string> presets = namesMatching(presetsFileName);
      if (!presets.empty()) {
        // Looked at as the start looks at it: a link to nothing, a FIFO or a folder under
        // the name would keep the program from starting there. What the file holds is
        // the user's and stays as it is.
        try {
          readPresets();
        } catch (const Failure& f) {
          if (f.code == Failure::inputPastEnd) return leftAsItIs(context, *folder, presets.front());
          throw Refusal{folder->path() + "/" + presets.front() + " is there but TANVEL cannot start with it: " +
                        failureText(f)};
        }
        return leftAsItIs(context, *folder, presets.front());
      }
    }
    // Read before anything is made, so that an install without its presets makes nothing.
    const std::string shipped = shippedPresets();
    std::string contents;
    try {
      contents = readWholeFile(shipped, "init", FileAt::path);
    } catch (const Failure& f) {
      throw Refusal{"cannot read the shipped presets file " + shipped + ": " + whyOf(f, shipped)};
    }
    if (!there) {
      try {
        makeFolders(wanted, "init");
      } catch (const Failure& f) {
        throw Refusal{"cannot make the data folder " + given + ": " + whyOf(f, wanted)};
      }
      folder = std::make_unique<DataFolder>(wanted);
    }
    try {
      replaceFile(presetsFileName, contents, "init");
    } catch (const Failure& f) {
      throw Refusal{"cannot write " + folder->path() + "/" + presetsFileName + ": " + whyOf(f, presetsFileName)};
    }
    context.out << (there ? folder->path() + ": copied in" : "made the data folder " + folder->path() + ", with")
                << " the shipped presets " << presetsFileName << startHint(*folder) << "\n";
    return 0;
  }

  static int leftAsItIs(Context& context, const DataFolder& folder, const std::string& presets) {
    context.out << folder.path() << " holds a presets file (" << presets << "): left as it is" << startHint(folder)
                << "\n";
    return 0;
  }

  static std::string startHint(const DataFolder& folder) {
    return "; start TANVEL there with: tanvel -C " + shellWord(folder.path());
  }
};

}  // namespace

const CommandCode init = commandCode<Init>;

}  // namespace tanvel::commands
