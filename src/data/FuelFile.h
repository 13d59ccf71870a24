// fuel.txt: what a fill-up's record cannot hold, one fill a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Date.h"
#include "core/LogUnits.h"
#include "data/DataFileNames.h"
#include "data/FillLine.h"
#include "data/LogRecord.h"
#include "data/RecordFile.h"
#include "data/SideFile.h"

// fuel.txt in the data folder: what a fill-up's record cannot hold, one fill a line, in
// UTF-8. A fill-up is a record of its log (service Fuel, its date, mileage and cost);
// its line names the record and repeats the record's date and mileage, so that a
// record edited on the screens, or a log deleted and its slot used again, leaves the
// line stale instead of wrong.
//
//   # log record date mileage volume unit full|partial [missed] [price P] [grade TEXT]
//   1 12 2026-03-04 45210 11.2 gal full price 3.459 grade Regular
//   1 13 2026-03-20 45400 4 gal partial missed
//
// The unit is gal (US), imp-gal or L (volumeName's words); `missed` says a fill-up before this one was not
// written down; the price is a unit of volume; the grade runs to the line's end. Blank
// lines and lines that begin with a hash are ignored, a line may end in CR LF, and a
// byte order mark at the start is skipped.
namespace tanvel {

inline constexpr const char* fuelFileName = "fuel.txt";
// What a backup takes of any data file: some 150,000 fills.
inline constexpr std::size_t longestFuelFile = largestDataFile;

// The fills of the file in its order, or the first line that does not read, as
// "fuel.txt:LINE: what is wrong" (then `fills` is empty).
struct FuelReading {
  std::vector<FillLine> fills;
  std::string error;
};
FuelReading parseFuel(std::string_view text);

// The fill as a line of the file, without its line end; it reads back as the same fill.
std::string fuelLine(const FillLine& fill);
// Why the fill cannot be written (a volume not above zero, a grade with a control
// character, ...), or empty.
std::string fillProblem(const FillLine& fill);

// The text with the fills' lines added at its end (a new file begins with the comment
// that names the fields); every line already there stays byte for byte.
std::string withFills(std::string_view text, const std::vector<FillLine>& fills);

// fuel.txt of the current directory, found without regard to case: its text, empty
// when there is none; `error` past longestFuelFile. Failures of the file itself are
// thrown as for any data file.
using FuelText = SideFileText;
FuelText readFuelText();
FuelReading readFuel();
// Replaces fuel.txt (or creates it) in one step; a failure leaves the old file whole.
void writeFuel(std::string_view text);

// Fills written ahead of their records, so that a record is never a fill-up nobody
// knows of (a line whose record never came is only stale): `add` writes them, or says
// why it cannot (fuel.txt does not read, or would grow past longestFuelFile) writing
// nothing; `prepare` is the same but for the write, for a dry run; `undo` puts the file
// back as it was, for records that could not be written.
class FuelAddition {
 public:
  std::string prepare(const std::vector<FillLine>& fills);
  std::string add(const std::vector<FillLine>& fills);
  void undo() const;
  int firstLine() const { return firstLine_; }  // the first added fill's line
  // "; 12 fill-ups in fuel.txt (lines 3 to 14)", or nothing for none.
  std::string said() const;

 private:
  std::string before_, after_;
  bool existed_ = false, written_ = false;
  int firstLine_ = 0, lastLine_ = 0;
  std::size_t count_ = 0;
};

// addRecords with the fill-ups' lines added to fuel.txt ahead of their records and taken
// back when the records are not written; `fillsProblem` says why the lines cannot be
// added (nothing is written then).
struct RecordsAndFillsAdded : RecordsAdded {
  std::string fillsProblem;
};
RecordsAndFillsAdded addRecordsAndFills(RecordFile& log, DirectoryFile& directory, int slot,
                                        std::string_view numberField, int first,
                                        const std::vector<LogRecord>& records, const std::string& stamp,
                                        FuelAddition& fills, const std::vector<FillLine>& lines);

}  // namespace tanvel
