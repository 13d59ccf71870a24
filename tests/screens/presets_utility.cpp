// The change of the presets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "data/PresetsFile.h"
#include "support/Expect.h"
#include "support/Harness.h"

namespace tanvel::test {
namespace {

using Ten = std::array<std::string, 10>;


const Ten standard = {"Oil & filter", "Tire rotation", "Brake pads", "",        "Air filter",
                      "Spark plugs",  "",              "Wipers",     "Battery", "Coolant flush"};

// Ten with entry k replaced.
Ten with(Ten entries, int k, std::string text) {
  entries[static_cast<std::size_t>(k - 1)] = std::move(text);
  return entries;
}

// The utility on its own, with the presets loaded from the file as start-up loads them.
class PresetsUtilityTest : public ::testing::Test {
 protected:
  TempFolder folder;
  AppRun app;

  void load(const Ten& entries) {
    folder.write("tanstrg.dat", presetsFile(entries));
    loadPresets(app.session);
  }
  Screen utility(std::string_view keys) {
    app.terminal.type(keys);
    return app.step(Screen::presetsUtility);
  }
  // Runs the utility until it waits for a key the script does not have.
  void utilityUntilScriptEnds(std::string_view keys) {
    app.terminal.type(keys);
    EXPECT_THROW(app.step(Screen::presetsUtility), ScriptEnded);
  }
  // The characters the console delivers for one press of the function key.
  std::string typedBy(int k, std::size_t reads) {
    app.terminal.press(keys::f(k));
    std::string out;
    for (std::size_t i = 0; i < reads; ++i) out += app.console.waitKey();
    return out;
  }
};

TEST_F(PresetsUtilityTest, ListsTheTenPresetsInTwoColumnsAndZeroReturnsToTheMenu) {
  load(standard);
  ASSERT_EQ(utility("0\r"), Screen::utilitiesMenu) << app.snapshot();
  EXPECT_EQ(app.row(1), blanks(19) + "Change ADD SERVICE function keys" + blanks(29));
  EXPECT_EQ(app.row(2), blanks(80));
  EXPECT_EQ(app.row(3), padded(" 1 - Oil & filter", 39) + padded(" 6 - Spark plugs", 41));
  EXPECT_EQ(app.row(4), padded(" 2 - Tire rotation", 39) + padded(" 7 - ", 41));
  EXPECT_EQ(app.row(5), padded(" 3 - Brake pads", 39) + padded(" 8 - Wipers", 41));
  EXPECT_EQ(app.row(6), padded(" 4 - ", 39) + padded(" 9 - Battery", 41));
  EXPECT_EQ(app.row(7), padded(" 5 - Air filter", 39) + padded(" 10 - Coolant flush", 41));
  EXPECT_EQ(app.row(10), "    Enter function key # to change (0 exits to menu) --> 0" + blanks(22));
  for (int r : {8, 9, 11, 12, 13, 14, 16, 25}) EXPECT_EQ(app.row(r), blanks(80)) << r;
  EXPECT_EQ(folder.read("tanstrg.dat"), presetsFile(standard));
}

TEST_F(PresetsUtilityTest, MarksTheWidthAndAsksForTheTextUnderTheLeftArrow) {
  load(standard);
  utilityUntilScriptEnds("10\r");
  EXPECT_EQ(app.row(12), "    Enter new string for F10  " + blanks(50));
  EXPECT_EQ(app.row(13), blanks(30) + "\x18" + blanks(12) + "\x18" + blanks(36));
  EXPECT_EQ(app.row(14), blanks(30) + "14 chrtrs.max" + blanks(37));
  EXPECT_EQ(app.attr(13, 31), 7);
  EXPECT_EQ(app.screen().cursorRow(), 12);
  EXPECT_EQ(app.screen().cursorColumn(), 31);
  EXPECT_EQ(app.text(10, 58, 3), "10 ");
}

TEST_F(PresetsUtilityTest, OilChangeGetsItsTildeIsBoundAndSavedWithTheOtherNine) {
  load(standard);
  ASSERT_EQ(utility("1\rOil change\r0\r"), Screen::utilitiesMenu) << app.snapshot();
  EXPECT_EQ(app.session.presets.entry(1), "~Oil change");
  EXPECT_EQ(app.console.keyText(1), "~Oil change");
  std::string file = folder.read("tanstrg.dat");
  EXPECT_EQ(file.substr(0, 15), "\"~Oil change\"\r\n");
  EXPECT_EQ(file, presetsFile(with(standard, 1, "~Oil change")));
  // Written over "Oil & filter" without clearing: its last character stays.
  EXPECT_EQ(app.row(3), padded(" 1 - ~Oil changer", 39) + padded(" 6 - Spark plugs", 41));
  // The working rows are blanked before the list and the prompt come again.
  EXPECT_EQ(app.row(10), "    Enter function key # to change (0 exits to menu) --> 0" + blanks(22));
  for (int r : {11, 12, 13, 14}) EXPECT_EQ(app.row(r), blanks(80)) << r << "\n" << app.snapshot();
  EXPECT_EQ(typedBy(1, 11), "~Oil change");
}

TEST_F(PresetsUtilityTest, EachChangeIsSavedAtOnceWithAllTen) {
  load(standard);
  utilityUntilScriptEnds("8\rWiper blades\r3\r\r");
  EXPECT_EQ(folder.read("tanstrg.dat"), presetsFile(with(with(standard, 8, "~Wiper blades"), 3, "")));
  EXPECT_EQ(app.row(5), padded(" 3 - " + blanks(15), 39) + padded(" 8 - ~Wiper blades", 41));
  EXPECT_EQ(app.text(10, 5, 53), "Enter function key # to change (0 exits to menu) --> ");
  EXPECT_EQ(app.screen().cursorColumn(), 58);
}

TEST_F(PresetsUtilityTest, StoresTheTypedTextWithItsTildeAndTheKeyTypesItsFirst15) {
  struct Case {
    const char* name;
    std::string typed;
    std::string stored;
  } cases[] = {
      {"14 characters: 15 with the tilde, all typed", "Timing belt 60", "~Timing belt 60"},
      {"more than 14: whole in table and file", "Transmission fluid and filter",
       "~Transmission fluid and filter"},
      {"blanks around an unquoted entry removed", "   Wax   ", "~Wax"},
      {"between quotes blanks and commas kept", "\" Belts, hoses \"", "~ Belts, hoses "},
      {"empty: no tilde", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder caseFolder;
    AppRun run;
    caseFolder.write("tanstrg.dat", presetsFile(standard));
    loadPresets(run.session);
    run.terminal.type("2\r" + c.typed + "\r0\r");
    ASSERT_EQ(run.step(Screen::presetsUtility), Screen::utilitiesMenu) << run.snapshot();
    EXPECT_EQ(run.session.presets.entry(2), c.stored);
    EXPECT_EQ(run.console.keyText(2), c.stored.substr(0, 15));
    EXPECT_EQ(caseFolder.read("tanstrg.dat"), presetsFile(with(standard, 2, c.stored)));
    // The next start reads back the whole text.
    EXPECT_EQ(parsePresets(caseFolder.read("tanstrg.dat")).entries, run.session.presets.entries);
    // Written over "Tire rotation"; an empty entry is 15 blanks.
    std::string shown = c.stored.empty() ? blanks(15) : c.stored.substr(0, 34);
    if (shown.size() < 13) shown += std::string("Tire rotation").substr(shown.size());
    EXPECT_EQ(run.text(4, 1, 5 + static_cast<int>(shown.size())), " 2 - " + shown);

    run.terminal.press(keys::f(2)).type("z");
    std::string expectedKeys = c.stored.empty() ? keys::f(2) : c.stored.substr(0, 15);
    std::string got;
    while (got.size() < expectedKeys.size()) got += run.console.waitKey();
    EXPECT_EQ(got, expectedKeys);
    EXPECT_EQ(run.console.waitKey(), "z");
  }
}

TEST_F(PresetsUtilityTest, KeyNumberIsRoundedAndTheTitleShowsTheSameKey) {
  struct Case {
    const char* typed;
    int key;
  } cases[] = {{"2.4", 2}, {"2.5", 3}, {"9.5", 10}, {"0.5", 1}};
  load(standard);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    utilityUntilScriptEnds(std::string(c.typed) + "\r");
    char title[8];
    std::snprintf(title, sizeof title, "%2d  ", c.key);
    EXPECT_EQ(app.text(12, 5, 26), std::string("Enter new string for F") + title);
    app.terminal.type(std::string(c.typed) + "\rNew " + c.typed + "\r0\r");
    ASSERT_EQ(app.step(Screen::presetsUtility), Screen::utilitiesMenu);
    EXPECT_EQ(app.session.presets.entry(c.key), std::string("~New ") + c.typed);
  }
  EXPECT_EQ(app.session.presets.entry(2), "~New 2.4");
  EXPECT_EQ(app.session.presets.entry(3), "~New 2.5");
  EXPECT_EQ(parsePresets(folder.read("tanstrg.dat")).entries, app.session.presets.entries);
}

TEST_F(PresetsUtilityTest, AKeyNumberOutsideOneToTenFailsWithNothingChanged) {
  struct Case {
    const char* typed;
    int code;
    const char* title;
  } cases[] = {{"11", 5, "11"}, {"-1", 5, "-1"}, {"0.4", 5, " 0"}, {"-0.6", 5, "-1"},
               {"40000", 6, "%40000"}, {"32767.5", 6, "%32768"}, {"-1E30", 6, "%-1E+30"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TempFolder caseFolder;
    AppRun run;
    caseFolder.write("tanstrg.dat", presetsFile(standard));
    loadPresets(run.session);
    run.terminal.type(std::string(c.typed) + "\rNew text\r");
    EXPECT_FAILURE(c.code, run.step(Screen::presetsUtility));
    EXPECT_EQ(run.text(12, 27, static_cast<int>(std::strlen(c.title))), c.title) << run.snapshot();
    EXPECT_EQ(run.session.presets.entries, standard);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(run.console.keyText(k), standard[static_cast<std::size_t>(k - 1)]);
    EXPECT_EQ(caseFolder.read("tanstrg.dat"), presetsFile(standard));
    EXPECT_EQ(caseFolder.names(), std::vector<std::string>{"tanstrg.dat"});
  }
}

TEST_F(PresetsUtilityTest, LongPresetsFollowTheLineFitRule) {
  std::string left = "Replace front and rear brake pads and rotors";  // 44 characters
  std::string right = "Inspect exhaust system and heat shields";   // 39: more than the 36 left
  Ten entries = with(with(standard, 1, left), 8, right);
  load(entries);
  ASSERT_EQ(utility("0\r"), Screen::utilitiesMenu);
  // The right-hand entry overwrites the left one from column 40.
  EXPECT_EQ(app.row(3), " 1 - " + left.substr(0, 34) + padded(" 6 - Spark plugs", 41));
  // The right-hand text that does not fit starts on the next row, where row 6's
  // entries are then written over it.
  EXPECT_EQ(app.row(5), padded(" 3 - Brake pads", 39) + padded(" 8 - ", 41));
  EXPECT_EQ(app.row(6), " 4 - " + blanks(15) + right.substr(20, 19) + padded(" 9 - Battery", 41));
}

TEST_F(PresetsUtilityTest, ControlBytesInAStoredTextShowAsGlyphs) {
  load(with(standard, 7, "Belts\r\nHoses\f\a"));
  ASSERT_EQ(utility("0\r"), Screen::utilitiesMenu);
  EXPECT_EQ(app.bytes(4), padded(" 2 - Tire rotation", 39) + padded(" 7 - Belts\r\nHoses\f\a", 41));
  EXPECT_EQ(app.row(1), blanks(19) + "Change ADD SERVICE function keys" + blanks(29));
  EXPECT_TRUE(app.terminal.sounds.empty());
}

// A text typed to the editor's limit would be longer than the file can give back;
// it is kept at the longest length that reads back as one item.
TEST_F(PresetsUtilityTest, AFullLengthEntryKeepsTheOtherPresetsOnTheirKeysAfterARestart) {
  load(standard);
  std::string typed(255, 'x');
  ASSERT_EQ(utility("4\r" + typed + "\r0\r"), Screen::utilitiesMenu) << app.snapshot();
  std::string stored = "~" + std::string(254, 'x');
  EXPECT_EQ(app.session.presets.entry(4), stored);
  EXPECT_EQ(folder.read("tanstrg.dat"), presetsFile(with(standard, 4, stored)));

  AppRun restarted;
  restarted.terminal.type(passNotice);
  restarted.run();
  ASSERT_TRUE(restarted.scriptEnded) << restarted.snapshot();
  EXPECT_EQ(restarted.session.presets.entries, with(standard, 4, stored));
  EXPECT_EQ(restarted.console.keyText(10), "Coolant flush");
}

TEST_F(PresetsUtilityTest, ARefusedTextIsAskedAgainBeforeAnythingChanges) {
  load(standard);
  utilityUntilScriptEnds("5\rOil, filter\r");
  EXPECT_EQ(app.text(13, 1, 16), "?Redo from start");
  EXPECT_EQ(app.screen().cursorRow(), 14);
  EXPECT_EQ(app.screen().cursorColumn(), 3);
  EXPECT_EQ(folder.read("tanstrg.dat"), presetsFile(standard));
  EXPECT_EQ(app.session.presets.entry(5), "Air filter");
}

// The key types its new text from the next key read on, in another screen's entry too.
TEST_F(PresetsUtilityTest, TheChangedKeyTypesItsTextIntoARecordEntry) {
  load(standard);
  ASSERT_EQ(utility("3\rTransmission fluid\r0\r"), Screen::utilitiesMenu);
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "new log")}));
  app.session.state.selectedLogNumber = 1;
  openLogFiles(app.session);
  app.terminal.press(keys::f(3)).type("ilter\r12000\r03-07-85\r25\r");
  ASSERT_EQ(app.step(Screen::addRecord), Screen::logPage) << app.snapshot();
  EXPECT_EQ(folder.read("TNVL1.DAT").substr(0, 128),
            recordBytes(12000, "03-07-85", "~Transmission filter", 25));
}

// Through the whole program: choice 6 of the utilities menu, a change, back to the menu,
// then a key number the keys do not have ends in the error screen with the file as saved.
TEST(PresetsUtilityInTheProgram, ChoiceSixChangesAKeyAndElevenEndsInTheErrorScreen) {
  TempFolder folder;
  folder.write("tanstrg.dat", presetsFile(standard));
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "new log")}));
  AppRun app;
  app.terminal.type(passNotice).type("M1\rU6\r1\rOil change\r0\r");
  app.terminal.type("6\r11\rNew text\r");
  ASSERT_EQ(app.run(), exitErrorScreen) << app.snapshot();
  EXPECT_EQ(app.row(1).substr(0, 73), "The following error ( # 5  ) has occured. Please notify system manager...");
  EXPECT_EQ(app.text(3, 1, 21), "Illegal function call");
  EXPECT_EQ(folder.read("tanstrg.dat"), presetsFile(with(standard, 1, "~Oil change")));
  EXPECT_EQ(app.console.keyText(1), "~Oil change");
  EXPECT_EQ(app.console.keyText(10), "Coolant flush");
}

// A preset of the tilde and 13 typed characters, typed into records by its key, is what
// the services-due test can find; its own list shows the new text at once.
TEST(PresetsUtilityInTheProgram, TheServicesDueTestListsAndFindsTheChangedPreset) {
  TempFolder folder;
  folder.write("tanstrg.dat", presetsFile(standard));
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "new log")}));
  AppRun app;
  app.terminal.type(passNotice).type("M1\rU6\r1\rOil change 5W\r0\r0\r");
  for (const char* entry : {"\r10000\r01-05-85\r20\r", "\r13000\r06-01-85\r22\r"}) {
    app.terminal.type("A").press(keys::f(1)).type(entry);
  }
  app.terminal.type("U1\r14600\r");
  app.run();
  ASSERT_TRUE(app.scriptEnded) << app.snapshot();
  ASSERT_EQ(app.text(1, 35, 21), "Test for services due") << app.snapshot();
  EXPECT_EQ(app.text(7, 1, 29), padded("~Oil change 5W", 29)) << app.snapshot();
  EXPECT_EQ(app.text(7, 30, 8), "06-01-85");
  EXPECT_EQ(app.text(7, 43, 7), " 13000 ");
  EXPECT_EQ(app.text(7, 57, 6), " 1500 ");
  EXPECT_EQ(app.bytes(7)[66], '\xFB');
  EXPECT_EQ(app.text(8, 1, 29), padded("Tire rotation", 29));
}

}  // namespace
}  // namespace tanvel::test
