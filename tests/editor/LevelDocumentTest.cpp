// The editor's level model, without a window: each edit and its undo and redo, saving and
// reopening, the round trip of every level in data/scenes (whoever wrote it), and a level made
// only through the model that the validator passes and that plays to a win.
#include "editor/LevelDocument.h"
#include "platform/engine/DataPaths.h"
#include "tests/TempDir.h"
#include "tests/editor/EditorTestSupport.h"
#include "tools/hs-level/LevelSim.h"
#include "tools/hs-level/Validate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

namespace hs::test {
namespace {

namespace fs = std::filesystem;
using Json = LevelDocument::Json;


/// The level of the level format's own example, built with the editor's edits only: a hook, a
/// rope to the Boy, three flowers below him, the Girl on a platform.
LevelDocument MakeFirstLevel() {
  LevelDocument doc = LevelDocument::NewLevel();
  const int hook = doc.Place("Hook", {0.0f, 3.8f});
  const int boy = doc.Place("BlobBoy", {0.0f, 1.3f});
  const int rope = doc.Place("Rope", {0.0f, 0.0f});
  EXPECT_TRUE(doc.LinkRope(rope, doc.NameOf(hook), doc.NameOf(boy)));
  doc.Place("Flower", {0.0f, 0.1f});
  doc.Place("TimedFlower", {0.0f, -0.9f});
  doc.Place("Flower", {0.0f, -1.9f});
  const int ground = doc.Place("Platform", {0.0f, -4.0f});
  doc.SetScale(ground, {2.4f, 1.0f});
  doc.Place("BlobGirl", {0.0f, -3.35f});
  return doc;
}

TEST(EditorLevelDocument, ANewLevelMadeWithTheEditorSavesReopensValidatesAndPlays) {
  TempDir dir("editor");
  LevelDocument doc = MakeFirstLevel();
  EXPECT_TRUE(doc.dirty());
  const std::string file = (dir / "Level_9_1.json").string();
  std::string error;
  ASSERT_TRUE(doc.Save(file, &error)) << error;
  EXPECT_FALSE(doc.dirty());
  EXPECT_EQ(ReadText(file), doc.Serialize());

  auto again = LevelDocument::Load(file, &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->root(), doc.root());
  EXPECT_EQ(again->Serialize(), doc.Serialize());

  EXPECT_EQ(ValidateFile(GameData(), file), std::vector<std::string>{});

  const StagedLevel staged(GameData(), file);
  ASSERT_EQ(staged.error(), "");
  const LevelSim sim(staged.dataDir());
  const SimResult run = sim.Run(staged.level(), {{"Rope1", 0.5}});
  ASSERT_TRUE(run.loaded) << run.error;
  EXPECT_TRUE(run.exact());
  EXPECT_TRUE(run.win) << run.loseReason;
  EXPECT_EQ(run.flowers, 3);
}

// Every level in data/scenes, shipped or hand-written by whoever adds levels, comes back from
// an open and a save with the same data (so it plays as before), and the saved text is a fixed
// point of the layout: saving it again changes nothing. The levels the level script writes use
// that layout already and come back byte for byte; any other comes back in it and still plays its
// committed win replay to the same outcome at the same moment.
TEST(EditorLevelDocument, EveryLevelOfTheGameSurvivesOpenAndSave) {
  const auto levels = ShippedLevels(GameData());
  ASSERT_GE(levels.size(), 18u);
  for (const std::string& level : levels) {
    const fs::path file = fs::path(GameData()) / "scenes" / (level + ".json");
    const std::string original = ReadText(file);
    std::string error;
    auto doc = LevelDocument::Load(file.string(), &error);
    ASSERT_TRUE(doc) << error;
    const std::string saved = doc->Serialize();
    EXPECT_EQ(Json::parse(saved), Json::parse(original)) << level;
    // Compared as the engine reads it too (its own, unordered JSON).
    EXPECT_EQ(nlohmann::json::parse(saved), nlohmann::json::parse(original)) << level;
    auto reopened = LevelDocument::Parse(saved, &error);
    ASSERT_TRUE(reopened) << level << ": " << error;
    EXPECT_EQ(reopened->Serialize(), saved) << level;
    if (level.rfind("Level_1_", 0) == 0) {
      EXPECT_EQ(saved, original) << level << " is not byte-identical";
    }
    // A level that came back in another layout must still play its committed win as before.
    const fs::path replay = fs::path(HS_TEST_FIXTURES) / "level" / "replays" / (level + ".win.json");
    if (saved != original && fs::exists(replay)) {
      TempDir dir("editor");
      const std::string copy = (dir / (level + ".json")).string();
      ASSERT_TRUE(doc->Save(copy, &error)) << error;
      const auto inputs = nlohmann::json::parse(ReadText(replay));
      const LevelSim shipped(GameData());
      const SimResult before = shipped.RunReplay(level, inputs, 20.0, 60);
      const StagedLevel staged(GameData(), copy);
      const SimResult after = LevelSim(staged.dataDir()).RunReplay(staged.level(), inputs, 20.0, 60);
      EXPECT_TRUE(before.win) << level;
      EXPECT_TRUE(SameOutcome(before, after)) << level;
      EXPECT_NEAR(after.winAt, before.winAt, 1e-9) << level;
    }
  }
}

TEST(EditorLevelDocument, ASavedShippedLevelStillPlaysItsCommittedWin) {
  TempDir dir("editor");
  const fs::path source = fs::path(GameData()) / "scenes" / "Level_1_5.json";
  const fs::path replayFile = fs::path(HS_TEST_FIXTURES) / "level" / "replays" / "Level_1_5.win.json";
  std::string error;
  auto doc = LevelDocument::Load(source.string(), &error);
  ASSERT_TRUE(doc) << error;
  const std::string copy = (dir / "Level_1_5.json").string();
  ASSERT_TRUE(doc->Save(copy, &error)) << error;
  const StagedLevel staged(GameData(), copy);
  ASSERT_EQ(staged.error(), "");
  const LevelSim sim(staged.dataDir());
  const SimResult run = sim.RunReplay(staged.level(), nlohmann::json::parse(ReadText(replayFile)), 20.0, 60);
  ASSERT_TRUE(run.loaded) << run.error;
  EXPECT_TRUE(run.win);
  EXPECT_EQ(run.flowers, 3);
}

struct EditCase {
  std::string name;
  std::function<void(LevelDocument&)> edit;
  std::function<void(const LevelDocument&)> check;  // what the edit did
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditorEdit : public ::testing::TestWithParam<EditCase> {};

int Index(const LevelDocument& d, const std::string& name) {
  const int i = d.Find(name);
  EXPECT_GE(i, 0) << name;
  return i;
}

// Each edit changes what it says, is one step of undo that gives back the level exactly, and
// redo makes it again.
TEST_P(EditorEdit, DoesItsChangeAndUndoAndRedoIt) {
  LevelDocument doc = MakeFirstLevel();
  const std::string before = doc.Serialize();
  const auto revision = doc.revision();
  GetParam().edit(doc);
  const std::string after = doc.Serialize();
  EXPECT_NE(after, before);
  EXPECT_GT(doc.revision(), revision);
  GetParam().check(doc);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.Serialize(), before);
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(doc.Serialize(), after);
  EXPECT_FALSE(doc.canRedo());
}

INSTANTIATE_TEST_SUITE_P(
    Editor, EditorEdit,
    ::testing::Values(
        EditCase{"PlaceASpikeBall", [](LevelDocument& d) { d.Place("SpikeBall", {1.2f, -1.0f}); },
                 [](const LevelDocument& d) {
                   const int i = Index(d, "SpikeBall1");
                   EXPECT_EQ(d.PrefabOf(i), "SpikeBall");
                   EXPECT_EQ(d.object(i)["position"], Json::parse("[1.2, -1]"));
                 }},
        EditCase{"MoveAFlower", [](LevelDocument& d) { d.Move(d.Find("Flower1"), {0.5f, 0.25f}); },
                 [](const LevelDocument& d) { EXPECT_EQ(d.object(Index(d, "Flower1"))["position"], Json::parse("[0.5, 0.25]")); }},
        EditCase{"MoveAHookTakesItsRope", [](LevelDocument& d) { d.Move(d.Find("Hook1"), {-1.0f, 4.0f}); },
                 [](const LevelDocument& d) {
                   EXPECT_EQ(d.object(Index(d, "Hook1"))["position"], Json::parse("[-1, 4]"));
                   EXPECT_EQ(d.object(Index(d, "Rope1"))["position"], Json::parse("[-1, 4]"));
                 }},
        EditCase{"RotateAPlatform", [](LevelDocument& d) { d.SetRotation(d.Find("Platform1"), 375.0f); },
                 [](const LevelDocument& d) { EXPECT_FLOAT_EQ(d.RotationOf(Index(d, "Platform1")), 15.0f); }},
        EditCase{"ScaleAPlatform", [](LevelDocument& d) { d.SetScale(d.Find("Platform1"), {3.0f, -2.0f}); },
                 [](const LevelDocument& d) {
                   // Nothing can be built at a scale of 0 or below.
                   EXPECT_EQ(d.object(Index(d, "Platform1"))["scale"], Json::parse("[3, 0.05]"));
                 }},
        EditCase{"DeleteAFlower", [](LevelDocument& d) { d.Delete(d.Find("Flower2")); },
                 [](const LevelDocument& d) { EXPECT_EQ(d.Find("Flower2"), -1); }},
        EditCase{"SetATimer", [](LevelDocument& d) { d.SetField(d.Find("Flower2"), "Flower", "time", 2.50000001); },
                 [](const LevelDocument& d) {
                   EXPECT_EQ(*d.Field(Index(d, "Flower2"), "Flower", "time"), Json(2.5));
                 }},
        EditCase{"SetAFieldOfAComponentTheObjectLacked",
                 [](LevelDocument& d) { d.SetField(d.Find("BlobBoy"), "Weight", "useSpring", true); },
                 [](const LevelDocument& d) { EXPECT_EQ(*d.Field(Index(d, "BlobBoy"), "Weight", "useSpring"), Json(true)); }},
        EditCase{"RenameAHookAndTheRopeThatNamesIt", [](LevelDocument& d) { EXPECT_TRUE(d.Rename(d.Find("Hook1"), "HookTop")); },
                 [](const LevelDocument& d) {
                   EXPECT_EQ(d.Find("Hook1"), -1);
                   EXPECT_EQ(*d.Field(Index(d, "Rope1"), "RopeCreator", "hook"), Json("HookTop"));
                 }},
        EditCase{"LinkARopeToANewHook",
                 [](LevelDocument& d) {
                   d.BeginGesture();
                   d.Place("Hook", {1.5f, 3.5f});
                   EXPECT_TRUE(d.LinkRope(d.Find("Rope1"), "Hook2", "BlobBoy"));
                   d.EndGesture();
                 },
                 [](const LevelDocument& d) {
                   const int r = Index(d, "Rope1");
                   EXPECT_EQ(*d.Field(r, "RopeCreator", "hook"), Json("Hook2"));
                   EXPECT_EQ(d.object(r)["position"], Json::parse("[1.5, 3.5]"));
                 }},
        EditCase{"PlaceAMovingPlatformWithItsWayPoint", [](LevelDocument& d) { d.Place("MovingPlatform", {0.0f, -2.5f}); },
                 [](const LevelDocument& d) {
                   const int m = Index(d, "Mover1");
                   EXPECT_EQ(*d.Field(m, "MoveObjectByPoints", "points"), Json::parse(R"(["Way1"])"));
                   EXPECT_GE(d.Find("Way1"), 0);
                 }},
        EditCase{"PlaceWindTurnsTheWindOn", [](LevelDocument& d) { d.Place("Wind", {-2.0f, 0.0f}); },
                 [](const LevelDocument& d) {
                   EXPECT_EQ(*d.Field(0, "Universe", "isWind"), Json(true));
                   EXPECT_GE(d.Find("Wind1"), 0);
                 }}),
    [](const ::testing::TestParamInfo<EditCase>& p) { return p.param.name; });

TEST(EditorLevelDocument, ADragIsOneStepOfUndo) {
  LevelDocument doc = MakeFirstLevel();
  const std::string before = doc.Serialize();
  const int flower = doc.Find("Flower1");
  doc.BeginGesture();
  for (int k = 1; k <= 30; ++k) doc.Move(flower, {0.05f * k, 0.1f});
  doc.EndGesture();
  EXPECT_EQ(doc.object(flower)["position"], Json::parse("[1.5, 0.1]"));
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.Serialize(), before);
  // The edits before the drag are steps of their own.
  ASSERT_TRUE(doc.Undo());
  EXPECT_NE(doc.Serialize(), before);
}

TEST(EditorLevelDocument, UndoingBackToTheSavedLevelIsNoChange) {
  TempDir dir("editor");
  LevelDocument doc = MakeFirstLevel();
  std::string error;
  ASSERT_TRUE(doc.Save((dir / "Level_9_2.json").string(), &error)) << error;
  EXPECT_FALSE(doc.dirty());
  doc.Move(doc.Find("Flower1"), {1.0f, 1.0f});
  EXPECT_TRUE(doc.dirty());
  ASSERT_TRUE(doc.Undo());
  EXPECT_FALSE(doc.dirty());
  ASSERT_TRUE(doc.Redo());
  EXPECT_TRUE(doc.dirty());
}

TEST(EditorLevelDocument, ANewEditForgetsWhatCouldBeRedone) {
  LevelDocument doc = MakeFirstLevel();
  doc.Move(doc.Find("Flower1"), {1.0f, 1.0f});
  ASSERT_TRUE(doc.Undo());
  EXPECT_TRUE(doc.canRedo());
  doc.Move(doc.Find("Flower3"), {-1.0f, -1.0f});
  EXPECT_FALSE(doc.canRedo());
  EXPECT_FALSE(doc.Redo());
}

struct LinkCase {
  std::string name;
  std::string rope, hook, weight;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class EditorLinkRefused : public ::testing::TestWithParam<LinkCase> {};

// A rope hangs from a hook and carries a blob or a weight nail; anything else is refused and
// leaves the level (and its undo) as it was.
TEST_P(EditorLinkRefused, LeavesTheLevelAsItWas) {
  LevelDocument doc = MakeFirstLevel();
  doc.Place("WeightNail", {1.0f, 2.0f});
  const std::string before = doc.Serialize();
  const bool couldUndo = doc.canUndo();
  const LinkCase& c = GetParam();
  EXPECT_FALSE(doc.LinkRope(doc.Find(c.rope), c.hook, c.weight));
  EXPECT_EQ(doc.Serialize(), before);
  EXPECT_EQ(doc.canUndo(), couldUndo);
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorLinkRefused,
                         ::testing::Values(LinkCase{"HookIsAFlower", "Rope1", "Flower1", "BlobBoy"},
                                           LinkCase{"WeightIsAFlower", "Rope1", "Hook1", "Flower1"},
                                           LinkCase{"WeightIsMissing", "Rope1", "Hook1", "Nobody"},
                                           LinkCase{"NotARope", "Flower1", "Hook1", "BlobBoy"},
                                           LinkCase{"NoSuchRope", "Rope9", "Hook1", "BlobBoy"}),
                         [](const ::testing::TestParamInfo<LinkCase>& p) { return p.param.name; });

TEST(EditorLevelDocument, ANailCarriesARope) {
  LevelDocument doc = MakeFirstLevel();
  doc.Place("WeightNail", {1.0f, 2.0f});
  EXPECT_TRUE(doc.LinkRope(doc.Find("Rope1"), "Hook1", "Nail1"));
}

TEST(EditorLevelDocument, PlacingKeepsTheNamesTheGameNeeds) {
  LevelDocument doc = MakeFirstLevel();
  const int count = doc.objectCount();
  // There is one Boy: placing him again moves him.
  const int boy = doc.Place("BlobBoy", {1.0f, 1.0f});
  EXPECT_EQ(doc.objectCount(), count);
  EXPECT_EQ(doc.NameOf(boy), "BlobBoy");
  EXPECT_EQ(doc.object(boy)["position"], Json::parse("[1, 1]"));
  // Portal pairs go by tag: the first keeps the prefabs' tag, the second gets its own.
  const int a = doc.Place("PortalPair", {-2.0f, 0.0f});
  EXPECT_FALSE(doc.object(a).contains("tag"));
  const int b = doc.Place("PortalPair", {-2.0f, -2.0f});
  EXPECT_EQ(doc.object(b)["tag"], "PortalPair2");
  EXPECT_EQ(doc.object(doc.Find("PortalOut2"))["tag"], "PortalPair2");
  EXPECT_EQ(doc.Place("NoSuchThing", {0, 0}), -1);
}

TEST(EditorLevelDocument, RenameRefusesANameInUse) {
  LevelDocument doc = MakeFirstLevel();
  EXPECT_FALSE(doc.Rename(doc.Find("Flower1"), "Flower2"));
  EXPECT_FALSE(doc.Rename(doc.Find("Flower1"), ""));
  EXPECT_GE(doc.Find("Flower1"), 0);
}

TEST(EditorLevelDocument, PickingFindsTheSmallestThingUnderThePoint) {
  LevelDocument doc = MakeFirstLevel();
  const int ground = doc.Find("Platform1");
  const int hook = doc.Place("Hook", {0.5f, -4.0f});  // on the platform
  EXPECT_EQ(doc.HitTest({0.5f, -4.0f}), hook);
  EXPECT_EQ(doc.HitTest({-0.9f, -4.0f}), ground);
  EXPECT_EQ(doc.HitTest({2.0f, -4.0f}), -1);  // past the platform's end (2.4 wide)
  // A turned platform is picked where it is drawn.
  doc.SetRotation(ground, 90.0f);
  EXPECT_EQ(doc.HitTest({0.0f, -3.0f}), ground);
  EXPECT_EQ(doc.HitTest({-0.9f, -4.0f}), -1);
  // A rope is picked along its line, between its hook and its weight.
  EXPECT_EQ(doc.HitTest({0.0f, 2.5f}), doc.Find("Rope1"));
}

struct ParseCase {
  std::string name;
  std::string text;
  std::string error;  // the start of the message
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class EditorParseRefused : public ::testing::TestWithParam<ParseCase> {};

TEST_P(EditorParseRefused, SaysWhereTheFaultIs) {
  std::string error;
  EXPECT_FALSE(LevelDocument::Parse(GetParam().text, &error));
  EXPECT_EQ(error.substr(0, GetParam().error.size()), GetParam().error) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Editor, EditorParseRefused,
    ::testing::Values(ParseCase{"NotJson", "{\"objects\": [", "not JSON"},
                      ParseCase{"NotAnObject", "[1, 2]", "/: expected an object"},
                      ParseCase{"NoObjects", "{\"things\": []}", "/objects: expected a list"},
                      ParseCase{"ObjectNotAnObject", "{\"objects\": [3]}", "/objects/0: expected an object"},
                      ParseCase{"NameNotAString", "{\"objects\": [{\"name\": 4}]}", "/objects/0/name: expected a string"},
                      ParseCase{"PositionShort", "{\"objects\": [{}, {\"position\": [1]}]}", "/objects/1/position: expected [x, y]"},
                      ParseCase{"PositionText", "{\"objects\": [{\"position\": [\"a\", 1]}]}", "/objects/0/position: expected [x, y]"},
                      ParseCase{"RotationText", "{\"objects\": [{\"rotation\": \"up\"}]}", "/objects/0/rotation: expected a number"},
                      ParseCase{"ComponentWithoutType", "{\"objects\": [{\"components\": [{\"speed\": 1}]}]}",
                                "/objects/0/components/0: expected an object with a \"type\""},
                      ParseCase{"PlayBehindADoorWithAShortPosition",
                                R"({"objects": [{"prefab": "Door", "children": [{"name": "NextLevel", "children": [{}, {"position": [1]}]}]}]})",
                                "/objects/0/children/0/children/1/position: expected [x, y]"},
                      ParseCase{"PlayBehindADoorNotAList",
                                R"({"objects": [{"prefab": "Door", "children": [{"name": "NextLevel", "children": 3}]}]})",
                                "/objects/0/children/0/children: expected a list"}),
    [](const ::testing::TestParamInfo<ParseCase>& p) { return p.param.name; });

TEST(EditorLevelDocument, AFailedSaveLeavesNothingBehindAndStaysDirty) {
  LevelDocument doc = MakeFirstLevel();
  std::string error;
  EXPECT_FALSE(doc.Save("/nonexistent-folder/Level_9_1.json", &error));
  EXPECT_NE(error.find("/nonexistent-folder/Level_9_1.json"), std::string::npos);
  EXPECT_TRUE(doc.dirty());
}

struct PathCase {
  std::string name;
  std::string given;
  bool ok;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class EditorLevelPath : public ::testing::TestWithParam<PathCase> {};

// Names typed into the editor or given on its command line become files only in the forms it
// understands: a scene name goes to the scenes folder, a path must name a .json level in a
// folder that exists.
TEST_P(EditorLevelPath, ResolvesOrRefuses) {
  TempDir dir("editor");
  const PathCase& c = GetParam();
  std::string given = c.given;
  const std::string tmp = dir.string();
  if (given.rfind("TMP", 0) == 0) given = tmp + given.substr(3);
  std::string error;
  const std::string path = LevelFileFor(given, "/data/scenes", &error);
  EXPECT_EQ(!path.empty(), c.ok) << path << " " << error;
  EXPECT_EQ(error.empty(), c.ok) << error;
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorLevelPath,
                         ::testing::Values(PathCase{"SceneName", "Level_2_7", true}, PathCase{"FileInAFolder", "TMP/Level_9_9.json", true},
                                           PathCase{"NotJson", "TMP/Level_9_9.txt", false},
                                           PathCase{"NameWithASpace", "TMP/my level.json", false},
                                           PathCase{"NameClimbsOut", "../Level_1_1", false},
                                           PathCase{"FolderMissing", "TMP/none/Level_9_9.json", false},
                                           PathCase{"AFolderNotAFile", "TMP", false}, PathCase{"Empty", "", false}),
                         [](const ::testing::TestParamInfo<PathCase>& p) { return p.param.name; });

TEST(EditorLevelDocument, ASceneNameGoesToTheScenesFolder) {
  std::string error;
  EXPECT_EQ(LevelFileFor("Level_2_7", "/data/scenes", &error), "/data/scenes/Level_2_7.json");
}

}  // namespace
}  // namespace hs::test
