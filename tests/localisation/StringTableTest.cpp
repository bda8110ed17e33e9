/*
 * Tests the string table checker, first on the shipped data and then on small tables and folders
 * built to go wrong in known ways. The table checks take JSON in memory and return a list of
 * faults, so the tests compare both the number of faults and a telling part of each. The ID
 * collectors read a temporary tree instead, and return each ID with the places that use it. The
 * last test feeds such a map back to the table check, which is how the two halves meet.
 */
#include "tools/strings-check/StringsCheck.h"

#include "platform/engine/Log.h"
#include "platform/ui/Fonts.h"
#include "platform/engine/DataPaths.h"
#include "tests/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace hs {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using test::TempDir;

// Puts each fault on its own line for a failure message; an empty list gives an empty string.
std::string Lines(const std::vector<std::string>& faults) {
  std::string out;
  for (const auto& fault : faults) out += fault + "\n";
  return out;
}

// The shipped table, scenes, prefabs and code, exactly as the game will read them.
TEST(StringTable, ShippedTableIsCompleteAndDrawable) {
  SetLogToStderr(false);
  StringsCheckOptions options;
  options.dataDir = hs::GameDataPaths().data.string();
  options.sourceRoot = std::filesystem::path(HS_TEST_FIXTURES).parent_path();
  const std::vector<std::string> faults = RunStringsCheck(options);
  // Fonts are closed and logging is restored before the result is judged, so a failing expectation
  // cannot skip the clean-up.
  CloseFonts();
  SetLogToStderr(true);
  EXPECT_THAT(faults, IsEmpty()) << Lines(faults);
}

// A complete entry with all twelve languages, which the tests then damage in one place. The
// parameter replaces the English text alone.
nlohmann::json Entry(const std::string& en = "Play") {
  return {{"EN", en},      {"FR", "Jouer"},   {"IT", "Gioca"},  {"DE", "Spielen"},
          {"ES", "Jugar"}, {"RU", "Играть"},  {"VI", "Chơi"},   {"TR", "Oyna"},
          {"PT", "Jogar"}, {"ZH_CN", "开始"}, {"JA", "プレイ"}, {"KO", "플레이"}};
}

TEST(StringTable, FormatFaultsAreNamed) {
  struct Case {
    const char* name;
    nlohmann::json table;
    std::vector<std::string> expected;  // substrings, one per fault
  };
  nlohmann::json noKorean = Entry();
  noKorean.erase("KO");
  nlohmann::json misspelt = Entry();
  // Renaming the key makes two faults, not one: ZH_CN is now missing and ZH-CN is unknown. They
  // are expected in that order.
  misspelt.erase("ZH_CN");
  misspelt["ZH-CN"] = "开始";
  nlohmann::json emptyText = Entry();
  emptyText["DE"] = "";
  nlohmann::json number = Entry();
  number["TR"] = 3;
  const std::vector<Case> cases = {
      {"complete", {{"Localisation", {{"play", Entry()}}}}, {}},
      {"other top-level members are ignored", {{"Localisation", {{"play", Entry()}}}, {"Other", 1}}, {}},
      {"no Localisation", {{"Texts", {}}}, {"no \"Localisation\""}},
      {"Localisation not an object", {{"Localisation", {1, 2}}}, {"not an object"}},
      {"entry not an object", {{"Localisation", {{"play", "Play"}}}}, {"\"play\" is not an object"}},
      {"language missing", {{"Localisation", {{"play", noKorean}}}}, {"\"play\" has no KO text"}},
      {"misspelt code",
       {{"Localisation", {{"play", misspelt}}}},
       {"no ZH_CN text", "unknown language code \"ZH-CN\""}},
      {"empty text", {{"Localisation", {{"play", emptyText}}}}, {"\"play\" DE is empty"}},
      {"not a string", {{"Localisation", {{"play", number}}}}, {"\"play\" TR is not a string"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> faults = CheckTableFormat(c.table);
    // The counts must agree before the loop, which uses one index for both lists. A size mismatch
    // ends the test and prints the faults found.
    ASSERT_EQ(faults.size(), c.expected.size()) << c.name << "\n" << Lines(faults);
    for (size_t i = 0; i < faults.size(); ++i) EXPECT_THAT(faults[i], HasSubstr(c.expected[i])) << c.name;
  }
}

TEST(StringTable, GlyphCheckUsesTheFontOfEachLanguage) {
  SetLogToStderr(false);
  nlohmann::json good = Entry();
  // Hangul is fine in Korean (built-in font) but cannot be drawn by the English font.
  nlohmann::json hangulInEnglish = Entry("플레이");
  // All three syllables of the bad text are Hangul, yet one fault is expected, naming the first,
  // U+D50C. The Korean text of both entries holds the same syllables and must raise nothing.
  const auto faults = CheckTableGlyphs({{"Localisation", {{"ok", good}, {"bad", hangulInEnglish}}}}, 24);
  CloseFonts();
  SetLogToStderr(true);
  ASSERT_EQ(faults.size(), 1u) << Lines(faults);
  EXPECT_THAT(faults[0], HasSubstr("\"bad\" EN: DejaVu Sans has no glyph for U+D50C 플"));
}

// A throw-away data and source tree for the ID collectors.
class IdFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_ / "data" / "scenes");
    std::filesystem::create_directories(root_ / "data" / "prefabs");
    std::filesystem::create_directories(root_ / "src" / "menus");
  }
  void Write(const std::filesystem::path& relative, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // collector reads it. The parent folder must be one that SetUp made.
    std::ofstream(root_ / relative) << text;
  }
  TempDir folder_{"strings"};
  // A reference into folder_, so it has to be declared after it: members are initialised in
  // declaration order.
  const std::filesystem::path& root_ = folder_.path();
};

TEST_F(IdFixture, DataIdsComeFromLabelsAwardsAndReminders) {
  // Again has no ID of its own but comes from a prefab, so it is not a fault, while Broken has an
  // empty ID and no prefab, so it is. The empty localised_Description is passed over silently.
  Write("data/scenes/Main.json", R"({"name": "Main", "objects": [
    {"name": "Canvas", "children": [
      {"name": "Play", "components": [{"type": "LocalisedText", "ID": "play", "onUpdate": false}]},
      {"name": "Title", "components": [{"type": "LocalisedText", "ID": "game_name"}]},
      {"prefab": "Button", "name": "Again", "components": [{"type": "LocalisedText", "onUpdate": true}]},
      {"name": "Broken", "components": [{"type": "LocalisedText", "ID": ""}]}]},
    {"name": "Social", "components": [{"type": "SocialManager", "achievements": [
      {"Name": "Follower", "localised_Name": "award_follower_name", "localised_Description": ""}]}]}]})");
  Write("data/prefabs/Notifications.json", R"({"name": "Notifications", "components": [
    {"type": "LocalNotificationManager", "notifications": [
      {"time": 1, "unit": 1, "title_ID_localised": "notify1_title", "descriptions_ID_localised": "notify1_text"}]}]})");
  Write("data/prefabs/Bad.json", "{ not json");
  std::vector<std::string> faults;
  const IdUses uses = CollectDataIds(root_ / "data", faults);
  std::vector<std::string> ids;
  for (const auto& [id, places] : uses) ids.push_back(id);
  EXPECT_THAT(
      ids, UnorderedElementsAre("play", "game_name", "award_follower_name", "notify1_title", "notify1_text"));
  // A place is the file relative to the data folder, then the scene's name and the object names
  // down to the label.
  EXPECT_THAT(uses.at("play"), ElementsAre("scenes/Main.json: Main/Canvas/Play"));
  // The unreadable prefab adds a fault but does not stop the collection: the IDs of the other
  // prefab are still expected above.
  ASSERT_EQ(faults.size(), 2u) << Lines(faults);
  EXPECT_THAT(faults[0], HasSubstr("scenes/Main.json: Main/Canvas/Broken: LocalisedText without an ID"));
  EXPECT_THAT(faults[1], HasSubstr("prefabs/Bad.json: "));
}

TEST_F(IdFixture, CodeIdsAreLiteralLookupsAndOneNamePerWorld) {
  // Three lookups, one of which counts. The second passes a variable, whose value cannot be read
  // from the source, and the third calls GetValue on something other than LocalisationManager.
  Write("src/menus/Awards.cpp",
        "void F() {\n  auto t = LocalisationManager::GetValue(\"got_award\");\n"
        "  auto u = LocalisationManager::GetValue(name);\n  remote.GetValue(\"ads\");\n}\n");
  // The flowers list has three entries, one per world, so the names world1 to world3 are expected
  // although no source text spells them out.
  Write("data/scenes/Main.json",
        R"({"objects": [{"name": "GM", "components": [{"type": "GameManager", "flowers": [10, 20, 30]}]}]})");
  const IdUses uses = CollectCodeIds(root_ / "src", root_ / "data");
  std::vector<std::string> ids;
  for (const auto& [id, places] : uses) ids.push_back(id);
  EXPECT_THAT(ids, ElementsAre("got_award", "world1", "world2", "world3"));
  EXPECT_THAT(uses.at("got_award"), ElementsAre("menus/Awards.cpp:2"));
}

TEST(StringTable, UsedIdsMustExistInEveryLanguage) {
  nlohmann::json partial = Entry();
  partial.erase("JA");
  const nlohmann::json table = {{"Localisation", {{"play", Entry()}, {"next", partial}}}};
  // One ID of each kind: play is complete, next lacks Japanese, and world9 is not in the table at
  // all. The place strings come back in the fault so that the user of the ID can be found.
  const IdUses uses = {{"play", {"a"}}, {"next", {"b"}}, {"world9", {"stage map plate"}}};
  const auto faults = CheckIdsPresent(table, uses);
  ASSERT_EQ(faults.size(), 2u) << Lines(faults);
  EXPECT_THAT(faults[0], HasSubstr("\"next\" has no JA text (used by b)"));
  EXPECT_THAT(faults[1], HasSubstr("\"world9\" is not in the table (used by stage map plate)"));
}

}  // namespace
}  // namespace hs
