// Adding a record and editing records: the entries of a record and its write to the log.
#include <array>
#include <string>

#include "core/Date.h"
#include "records/RecordScreens.h"

namespace tanvel {
namespace {

struct FieldHead {
  const char* text;
  int column;
};
// Field index 1 to 4: date, mileage, service, cost.
constexpr std::array<FieldHead, 4> heads{{{"Date", 17}, {"Milage", 28}, {"Service", 40}, {"Cost", 55}}};

void writeHead(Console& console, int index, bool highlighted) {
  const FieldHead& head = heads[static_cast<std::size_t>(index - 1)];
  if (highlighted) console.setColour(0, 7);
  console.moveCursor(21, head.column);
  console.writeText(head.text);
  console.endLine();
  if (highlighted) console.setColour(7, 0);
}

// The record's four values put back whole; bytes 67 to 127 stay as the record was read.
void setValues(LogRecord& record, std::string_view date, float mileage, std::string_view service,
               float cost) {
  record.setMileage(mileage);
  record.setDate(date);
  record.setService(service);
  record.setCost(cost);
}

// The space bar moves the highlight to the next field and S selects the current one;
// before the first space the cost is current, though no head is highlighted.
int chooseField(Session& session) {
  Console& console = session.console;
  int index = 3;
  index += 1;
  for (;;) {
    std::string key = session.console.waitKey();
    if (key == "S" || key == "s") return index;
    if (key != " ") continue;
    int next = index == 4 ? 1 : index + 1;
    writeHead(console, index, false);
    writeHead(console, next, true);
    if (index == 4) index = 0;
    index += 1;
  }
}

// A record file replaced since the view opened it (a sync tool's copy put in its place)
// fails the write with 53 and ends on the error screen; what was typed is kept for the
// program's end to say and save.
void writeTypedRecord(Session& session, float n, const LogRecord& record) {
  try {
    session.records.writeRecord(n, record);
  } catch (const Failure& failure) {
    if (failure.code == Failure::fileNotFound) session.unsavedRecord = UnsavedRecord{wholeNumber(n), record};
    throw;
  }
}

// Today's date into the selected log's last-entry field; nothing else of the slot changes.
void stampLastEntry(Session& session) {
  session.directory.stampLastEntry(wholeNumber(session.state.selectedLogNumber),
                                   session.console.dateText());
}

// One pass of the edit: one field of record n. Returns n.
float editOneField(Session& session) {
  Console& console = session.console;
  console.moveCursor(21, 1);
  console.writeBlanks(79);
  console.endLine();
  console.moveCursor(22, 1);
  console.writeBlanks(239);
  console.moveCursor(21, 1);
  float n = console.enterNumber("Enter record # to edit --> ", false);
  console.moveCursor(21, 1);
  console.writeBlanks(40);
  console.endLine();
  for (int index = 1; index <= 4; ++index) writeHead(console, index, false);
  console.moveCursor(22, 1);
  console.writeText("Press space bar to highlight the field to be changed [press 'S ' to select]");
  int index = chooseField(session);

  LogRecord record = session.records.readRecord(n);
  std::string date(record.date());
  float mileage = record.mileage();
  std::string service(record.service());
  float cost = record.cost();
  console.moveCursor(22, 1);
  console.writeBlanks(79);
  console.endLine();
  console.moveCursor(22, 1);
  switch (index) {
    case 1: date = typedDateText(console.enterText("Enter new date ... ", false)); break;
    case 2: mileage = console.enterNumber("Enter new milage ... ", false); break;
    case 3:
      console.showKeyLine(true);
      service = console.enterLine("Enter new item ... ");
      break;
    default: cost = console.enterNumber("Enter new cost .. ", false); break;
  }
  setValues(record, date, mileage, service, cost);
  writeTypedRecord(session, n, record);
  return n;
}

}  // namespace

Screen addRecord(Session& session) {
  Console& console = session.console;
  AppState& state = session.state;
  console.showKeyLine(true);
  LogRecord record;
  do {
    state.freeRecordCursor += 1;
    record = session.records.readRecord(state.freeRecordCursor);
  } while (!record.isFree());
  console.moveCursor(22, 1);
  console.writeBlanks(159);
  console.endLine();
  console.moveCursor(24, 1);
  console.writeBlanks(79);

  console.moveCursor(21, 1);
  std::string service = console.enterText("Enter service performed ...", false);
  console.moveCursor(22, 1);
  float mileage = console.enterNumber("Enter the milage ...", false);
  console.moveCursor(22, 30);
  std::string date = typedDateText(console.enterText("Enter date [mm-dd-yy]...", false));
  console.moveCursor(23, 1);
  float cost = console.enterNumber("Enter cost ...", true);

  setValues(record, date, mileage, service, cost);
  writeTypedRecord(session, state.freeRecordCursor, record);
  state.pagePosition -= 15;
  if (state.pagePosition < 0) state.pagePosition = 0;
  stampLastEntry(session);
  console.moveCursor(21, 1);
  console.writeBlanks(239);
  console.showKeyLine(false);
  return Screen::logPage;
}

Screen editRecords(Session& session) {
  Console& console = session.console;
  float n = 0;
  do {
    n = editOneField(session);
    console.showKeyLine(false);
    console.moveCursor(22, 1);
    console.writeBlanks(79);
    console.endLine();
    console.moveCursor(22, 1);
    console.writeText("Do you wish to edit another ? (press Y or N)");
    console.endLine();
  } while (session.waitYesNo());
  stampLastEntry(session);
  session.state.pagePosition = n - 5;
  return Screen::resumeLogView;
}

}  // namespace tanvel
