// The data files' bytes, built byte for byte for the tests.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/LogRecord.h"
#include "support/Folders.h"

// The data files' bytes, built byte for byte for the tests of the data layer, the
// command line and the screens alike.
namespace tanvel::test {

// Slot n and record k of a file's bytes as the program reads them: zero bytes past the end.
std::string slotOf(const std::string& file, int n);
LogRecord recordOf(const std::string& file, int k);
// The directory after slot n was written: the 128-byte blocks that hold it are read
// (zero past the end) and written back whole.
std::string withSlot(const std::string& file, int n, std::string_view slot);

// The presets file of ten entries, each between double quotes with CR LF.
std::string presetsFile(const std::array<std::string, 10>& entries);
// Ten empty presets: the smallest file the program starts with.
std::string emptyPresetsFile();

// A 68-byte directory slot: number field, name and last-entry field, each filled out
// with blanks.
std::string slotBytes(int n, std::string_view name, std::string_view lastEntry);
// The slot with the date as its last entry, as a record added to its log stamps it.
std::string stamped(const std::string& slot, std::string_view date);
// A directory file holding the given slots from slot 1 on, padded with zeros to a
// multiple of 128 as the program writes it.
std::string directoryFile(const std::vector<std::string>& slots);

// A 128-byte record as the program writes it (bytes 67 to 127 zero).
std::string recordBytes(float mileage, std::string_view date, std::string_view service, float cost);

// Log 1 on disk: a directory of the one slot and a record file of these records.
void writeLog(const TempFolder& folder, const std::vector<std::string>& records,
              const std::string& slot = slotBytes(1, "Blue van", "03-07-1985"));

}  // namespace tanvel::test
