// Any bytes as a backup archive: it is refused with a reason, or every file it gives is
// a data file within the bounds, and the program's own archive of those files reads back
// as the same files.

#include "FuzzCheck.h"
#include "formats/Backup.h"

using namespace tanvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256 * 1024) return 0;
  const BackupContents contents = readBackupArchive(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!contents.ok()) {
    FUZZ_CHECK(contents.files.empty(), contents.problem);
    return 0;
  }
  for (const NamedBytes& file : contents.files) {
    FUZZ_CHECK(dataFileName(file.name).has_value(), file.name);
    FUZZ_CHECK(file.bytes.size() <= largestBackupFile, file.name);
  }
  const BackupArchive made = makeBackupArchive(contents.files, 0);
  FUZZ_CHECK(made.problem.empty(), made.problem);
  const BackupContents again = readBackupArchive(made.bytes);
  FUZZ_CHECK(again.ok(), again.problem);
  FUZZ_CHECK(again.files.size() == contents.files.size(), "files lost");
  for (std::size_t i = 0; i < again.files.size(); ++i) {
    FUZZ_CHECK(again.files[i].name == contents.files[i].name && again.files[i].bytes == contents.files[i].bytes,
               contents.files[i].name);
  }
  return 0;
}
