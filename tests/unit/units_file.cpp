// units.txt: what its lines read as, what is refused and how it is said, the edits that
// keep the rest of the file, and the currencies as they are shown.
#include "data/UnitsFile.h"

#include <gtest/gtest.h>

#include "support/DataFiles.h"

namespace tanvel {
namespace {

using D = DistanceUnit;
using V = VolumeUnit;

// The sample mixes what a hand-edited file can hold: a byte order mark, CR LF beside LF, a blank
// line, any letter case, a space before the colon and parts in any order. None of these may change
// the result or the line numbers.
TEST(UnitsFile, LinesThatRead) {
  const std::string text =
      "\xEF\xBB\xBF# my logs\r\n"
      "\n"
      "LOG 2 : Distance KM, volume l, currency EUR   # the Golf\r\n"
      "log 15: currency \xC2\xA3\n"
      "log 3:\n"
      "log 4: volume imp-gal, distance hours\n"
      "log 5: economy KM/L, distance km, volume L\n"
      "log 6: economy L/100 km\n";
  const UnitsReading reading = parseUnits(text);
  ASSERT_EQ(reading.error, "");
  // Six log lines give six entries in file order, not by log number, so logs[4] below is log 5 and
  // logs[5] is log 6.
  ASSERT_EQ(reading.logs.size(), 6u);
  EXPECT_EQ(reading.logs[0].line, 3);
  EXPECT_EQ(reading.logs[0].comment, "# the Golf");
  EXPECT_EQ(unitsFor(reading, 2), (LogUnits{D::km, V::litres, "EUR"}));
  // Parts left out fall back one by one: the line for log 15 gives a currency alone, so miles and
  // US gallons are filled in beside it.
  EXPECT_EQ(unitsFor(reading, 15), (LogUnits{D::miles, V::usGallons, "\xC2\xA3"}));
  EXPECT_EQ(unitsFor(reading, 3), LogUnits{}) << "a line without parts is the defaults";
  EXPECT_EQ(unitsFor(reading, 4), (LogUnits{D::hours, V::imperialGallons, "$"}));
  EXPECT_EQ(unitsFor(reading, 1), LogUnits{}) << "a log the file does not name";
  // Writing starts from the parts given, not from the filled-in units, and puts them into one
  // spelling and order: "Distance KM, volume l" comes back as "distance km, volume L". The comment
  // is held apart and is not part of this text.
  EXPECT_EQ(unitsLine(2, reading.logs[0].given), "log 2: distance km, volume L, currency EUR");
  LogUnits kmPerLitre{D::km, V::litres};
  kmPerLitre.economy = EconomyForm::distancePerVolume;
  EXPECT_EQ(unitsFor(reading, 5), kmPerLitre);
  EXPECT_EQ(unitsFor(reading, 6).economy, EconomyForm::volumePer100);
  // The economy was typed first but is written last, and the currency is absent because the line
  // gave none.
  EXPECT_EQ(unitsLine(5, reading.logs[4].given), "log 5: distance km, volume L, economy km/L");
  // The space typed in "L/100 km" is accepted when reading and dropped when writing.
  EXPECT_EQ(unitsLine(6, reading.logs[5].given), "log 6: economy L/100km");
}

// Each text has one fault, and the whole message is compared, so the wording, the line number and
// the quoted part are all fixed here. A number too long for 64 bits must come back as typed
// instead of wrapping round to some valid log.
TEST(UnitsFile, LinesThatAreRefused) {
  const struct {
    std::string text, error;
  } cases[] = {
      {"# ok\nlorry 2: distance km", "units.txt:2: a line is log N: distance km, volume L, currency EUR"},
      {"log: distance km", "units.txt:1: a line is log N: distance km, volume L, currency EUR"},
      {"log 2 distance km", "units.txt:1: a line is log N: distance km, volume L, currency EUR"},
      {"log 0: distance km", "units.txt:1: log 0: a log is 1 to 32767"},
      {"log 99999999999999999999: distance km", "units.txt:1: log 99999999999999999999: a log is 1 to 32767"},
      {"log 2: distance furlongs", "units.txt:1: \"distance furlongs\": the distance is miles, km or hours"},
      {"log 2: volume", "units.txt:1: \"volume\": the volume is gal, imp-gal or L"},
      {"log 2: speed fast", "units.txt:1: \"speed fast\": a part is distance, volume, currency or economy and its value"},
      {"log 2: economy mpg", "units.txt:1: \"economy mpg\": the economy is km/L or L/100km"},
      {"log 2: economy km/L, economy km/L", "units.txt:1: two economies"},
      {"log 2: distance km, distance miles", "units.txt:1: two distances"},
      {"log 2: distance km,", "units.txt:1: an empty part: parts are separated by single commas"},
      {"log 2: currency 10$", "units.txt:1: \"currency 10$\": a currency cannot hold a digit"},
      {"log 2: currency EURO!", "units.txt:1: \"currency EURO!\": a currency is a symbol or a code of at most four characters"},
      {"log 2: currency \xE2\x82", "units.txt:1: \"currency \xE2\x82\": the currency is not valid UTF-8"},
      {"log 2: currency\n", "units.txt:1: \"currency\": the currency is empty: give a symbol such as \xE2\x82\xAC or a code such as EUR"},
      {"log 2: distance km\nlog 02: currency EUR", "units.txt:2: log 2 is on line 1 already"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const UnitsReading reading = parseUnits(c.text);
    EXPECT_EQ(reading.error, c.error);
    EXPECT_TRUE(reading.logs.empty());
  }
}

// The parts a command gives; "" for a currency not given.
UnitsGiven given(std::optional<D> distance, std::optional<V> volume, const char* currency) {
  UnitsGiven parts{distance, volume, {}};
  // Left unset for "", so that the edit keeps the currency the line already has.
  if (*currency) parts.currency = currency;
  return parts;
}

TEST(UnitsFile, SettingALogKeepsTheRestOfTheFile) {
  // Shared by the first three cases. The three spaces before "# the Golf" matter: a rewritten line
  // gets two, while an untouched line must keep its three, which shows whether an edit reached
  // further than its own log.
  const std::string file = "# mine\nlog 2: distance km   # the Golf\n\nlog 5: currency GBP\n";
  const struct {
    std::string name, text;
    int log;
    std::optional<D> distance;
    std::optional<V> volume;
    const char* currency;
    // The complete file after the edit, so a change to any other line, blank line or line ending
    // fails the case as well.
    std::string result;
  } cases[] = {
      {"a part given joins the line's own, and its comment stays", file, 2, {}, V::litres, "EUR",
       "# mine\nlog 2: distance km, volume L, currency EUR  # the Golf\n\nlog 5: currency GBP\n"},
      {"a part given replaces its own", file, 5, D::hours, {}, "\xE2\x82\xAC",
       "# mine\nlog 2: distance km   # the Golf\n\nlog 5: distance hours, currency \xE2\x82\xAC\n"},
      {"a new log goes at the end", file, 7, D::km, {}, "", file + "log 7: distance km\n"},
      {"in CR LF where the file has it, after a last line without its end", "# x\r\nlog 1: distance km", 3,
       D::km, {}, "", "# x\r\nlog 1: distance km\r\nlog 3: distance km\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UnitsEdit edit = setUnits(c.text, c.log, given(c.distance, c.volume, c.currency));
    EXPECT_EQ(edit.error, "");
    EXPECT_EQ(edit.text, c.result);
  }
  // A file made by the edit says what its lines are, and reads back.
  const UnitsEdit made = setUnits("", 4, {D::km, V::litres, "EUR"});
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // text begins with a comment.
  EXPECT_EQ(made.text.rfind("# ", 0), 0u) << made.text;
  // The expected line is 43 characters long with its line end; change both together. With a text
  // shorter than 43 the subtraction would wrap and substr would throw.
  EXPECT_EQ(made.text.substr(made.text.size() - 43), "log 4: distance km, volume L, currency EUR\n");
  EXPECT_EQ(unitsFor(parseUnits(made.text), 4), (LogUnits{D::km, V::litres, "EUR"}));

  // A file that does not read is not edited, even though the faulty line is not the one for log 2.
  // The error is the one parseUnits gives, line number included.
  EXPECT_EQ(setUnits("log 1 km\n", 2, {D::km, {}, {}}).error,
            "units.txt:1: a line is log N: distance km, volume L, currency EUR");
  // A comma separates parts and # starts a comment, so a currency holding either would not read
  // back as it was written.
  EXPECT_EQ(setUnits("", 2, {{}, {}, "a,b"}).error, "a currency cannot hold , # : or \"");
  // One past the last log number. No line is at fault here, so the message has no file name or
  // line in front.
  EXPECT_EQ(setUnits("", 32768, {D::km, {}, {}}).error, "a log is 1 to 32767");
}

// CAD has to stay distinct from USD, hence CA$ and not a bare $. A symbol passes through
// unchanged, so converting one that is already converted does no harm.
TEST(UnitsFile, CurrenciesAreShownByTheirSymbol) {
  const struct {
    std::string given, shown;
  } cases[] = {
      {"EUR", "\xE2\x82\xAC"}, {"GBP", "\xC2\xA3"}, {"USD", "$"}, {"CAD", "CA$"},
      {"CHF", "CHF"},  // a code without a symbol of its own
      {"eur", "eur"},  // codes are capitals; anything else is a symbol as typed
      {"kr", "kr"},    {"\xE2\x82\xAC", "\xE2\x82\xAC"},
  };
  for (const auto& c : cases) EXPECT_EQ(currencySymbol(c.given), c.shown) << c.given;
}

TEST(UnitsFile, InTheDataFolder) {
  // The calls below take no path, so the temporary folder has to be in place before the first of
  // them.
  test::TempFolder folder;
  EXPECT_EQ(unitsFor(readUnits(), 1), LogUnits{});
  EXPECT_TRUE(folder.names().empty()) << "reading creates nothing";
  folder.write("Units.TXT", "log 1: distance km\n");
  EXPECT_EQ(unitsFor(readUnits(), 1).distance, D::km) << "found without regard to case";
  // The full round of an edit: the text is read, one log's parts are merged in, and the whole text
  // is written back. The distance already in the file has to survive it.
  writeUnits(setUnits(readUnitsText().text, 1, {{}, {}, "EUR"}).text);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"Units.TXT"}) << "replaced under its own name";
  EXPECT_EQ(folder.read("Units.TXT"), "log 1: distance km, currency EUR\n");
  // By content this would be one long comment and thus valid, so only the size, one byte over the
  // limit, can be the reason for refusing it.
  folder.write("Units.TXT", std::string(longestUnitsFile + 1, '#'));
  EXPECT_EQ(readUnits().error, "units.txt: larger than 1 MiB, which no file of units is");
}

}  // namespace
}  // namespace tanvel
