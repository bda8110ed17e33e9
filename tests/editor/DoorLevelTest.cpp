// The editor's model on levels behind a star door: the play under Door/NextLevel is found,
// edited, undone and saved where it stands; a level is put behind a door and taken out again;
// the validator's faults on the play find their objects; such a level validates and plays open.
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

// Tests read this shipped level and compare with its bytes. Those that save write to a temporary
// folder, so the file itself stays as it is.
fs::path DoorLevelFile() { return fs::path(GameData()) / "scenes" / "Level_2_1.json"; }

LevelDocument OpenDoorLevel() {
  std::string error;
  auto doc = LevelDocument::Load(DoorLevelFile().string(), &error);
  EXPECT_TRUE(doc) << error;
  // A failed load is already reported above. The blank level lets the test run on to its end
  // without touching an empty optional.
  return doc ? std::move(*doc) : LevelDocument::NewLevel();
}

/// The play behind the door, as saved: Door/NextLevel's children.
const Json& PlayOf(const LevelDocument& d) {
  for (const Json& o : d.root()["objects"]) {
    // Relies on NextLevel being the first child of the door. The result refers into the document,
    // so it must not be kept across an edit.
    if (o.value("prefab", "") == "Door") return o["children"][0]["children"];
  }
  // Static because a reference to it is returned, which has to stay valid after the function ends.
  static const Json kNone = Json::array();
  ADD_FAILURE() << "no door";
  return kNone;
}

// For objects that have to be there: a missing one is reported by name, but the test goes on with
// -1. Checks that an object is absent call Find() directly.
int Index(const LevelDocument& d, const std::string& name) {
  const int i = d.Find(name);
  EXPECT_GE(i, 0) << name;
  return i;
}

/// A new level made with the editor: a hook, the Boy on a rope, three flowers, the Girl on a
/// platform.
LevelDocument MakeOpenLevel() {
  LevelDocument doc = LevelDocument::NewLevel();
  const int hook = doc.Place("Hook", {0.0f, 3.8f});
  const int boy = doc.Place("BlobBoy", {0.0f, 1.3f});
  const int rope = doc.Place("Rope", {0.0f, 0.0f});
  // The rope can be placed anywhere at first, because linking it moves it to its hook.
  EXPECT_TRUE(doc.LinkRope(rope, doc.NameOf(hook), doc.NameOf(boy)));
  // The flowers hang at x = 0 straight below the Boy, between his height of 1.3 and the Girl's of
  // -3.35, so a plain fall passes all three.
  doc.Place("Flower", {0.0f, 0.1f});
  doc.Place("Flower", {0.0f, -0.9f});
  doc.Place("Flower", {0.0f, -1.9f});
  doc.SetScale(doc.Place("Platform", {0.0f, -4.0f}), {2.4f, 1.0f});
  doc.Place("BlobGirl", {0.0f, -3.35f});
  return doc;
}

TEST(EditorDoorLevel, ThePlayBehindTheDoorIsListedWithItsScenePath) {
  const LevelDocument doc = OpenDoorLevel();
  const int flower = Index(doc, "Flower1");
  EXPECT_TRUE(doc.BehindDoor(flower));
  EXPECT_EQ(doc.PathOf(flower), "Door/NextLevel/Flower1");
  // FindPath() is the inverse of PathOf() for listed objects.
  EXPECT_EQ(doc.FindPath("Door/NextLevel/Flower1"), flower);
  // A fault on a part of an object shows beside the object.
  EXPECT_EQ(doc.FindPath("Door/NextLevel/BlobBoy/Eye"), Index(doc, "BlobBoy"));
  EXPECT_EQ(doc.FindPath("Door/Gate"), Index(doc, "Door"));
  // The last name does exist in the level, but the whole path has to lead to it.
  EXPECT_EQ(doc.FindPath("Nowhere/Flower1"), -1);
  const int door = doc.DoorObject();
  ASSERT_GE(door, 0);
  EXPECT_EQ(doc.NameOf(door), "Door");
  EXPECT_FALSE(doc.BehindDoor(door));
  EXPECT_FALSE(doc.BehindDoor(Index(doc, "Hint")));
  EXPECT_EQ(doc.DoorNumber(), 1);
  EXPECT_EQ(doc.PositionOf(Index(doc, "BlobBoy")), (Vec2{0.0f, -3.35f}));
  // The door covers the play: a click in the middle finds what is there, or nothing.
  EXPECT_EQ(doc.HitTest({0.0f, 0.1f}), flower);
  EXPECT_EQ(doc.HitTest({2.5f, 0.0f}), -1);
}

TEST(EditorDoorLevel, AMovedObjectBehindTheDoorUndoesRedoesAndSavesWhereItStands) {
  TempDir dir("editor");
  LevelDocument doc = OpenDoorLevel();
  const std::string original = ReadText(DoorLevelFile());
  EXPECT_EQ(doc.Serialize(), original) << "opened and saved unchanged, a door level is the same bytes";
  // Kept to show that moving an object behind the door does not lift it out to the top level.
  const size_t topLevel = doc.root()["objects"].size();

  doc.Move(doc.Find("Flower2"), {0.75f, -0.5f});
  const std::string moved = doc.Serialize();
  // Flower2 keeps its place in the list, since Move() changes the position where it stands instead
  // of removing the object and adding it again.
  EXPECT_EQ(PlayOf(doc)[4]["name"], "Flower2");
  EXPECT_EQ(PlayOf(doc)[4]["position"], Json::parse("[0.75, -0.5]"));
  EXPECT_EQ(doc.root()["objects"].size(), topLevel);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.Serialize(), original);
  // Undoing back to the loaded state also clears the mark for unsaved changes.
  EXPECT_FALSE(doc.dirty());
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(doc.Serialize(), moved);

  const std::string file = (dir / "Level_2_1.json").string();
  std::string error;
  ASSERT_TRUE(doc.Save(file, &error)) << error;
  auto again = LevelDocument::Load(file, &error);
  ASSERT_TRUE(again) << error;
  // The reloaded tree is compared as data; the next check compares the file byte for byte.
  EXPECT_EQ(again->root(), doc.root());
  EXPECT_EQ(ReadText(file), moved);
  EXPECT_EQ(again->PositionOf(again->Find("Flower2")), (Vec2{0.75f, -0.5f}));
}

// One edit and what it must leave behind. The edit has to amount to exactly one undo step, because
// the test calls Undo() once and expects the original bytes.
struct DoorEditCase {
  std::string name;
  std::function<void(LevelDocument&)> edit;
  std::function<void(const LevelDocument&)> check;
};

// Shows a failing case by its name; the two functions have no printable form.
void PrintTo(const DoorEditCase& c, std::ostream* os) { *os << c.name; }

class EditorDoorEdit : public ::testing::TestWithParam<DoorEditCase> {};

// Every edit reaches the play behind the door as it reaches a top-level object, keeps the
// nesting, and is one step of undo.
TEST_P(EditorDoorEdit, KeepsTheNestingAndUndoes) {
  LevelDocument doc = OpenDoorLevel();
  const std::string before = doc.Serialize();
  GetParam().edit(doc);
  const std::string after = doc.Serialize();
  // An edit that did nothing would make the comparisons after Undo() and Redo() meaningless.
  EXPECT_NE(after, before);
  GetParam().check(doc);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.Serialize(), before);
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(doc.Serialize(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, EditorDoorEdit,
    ::testing::Values(
        DoorEditCase{"PlacedPlayGoesBehindTheDoor", [](LevelDocument& d) { d.Place("SpikeBall", {1.2f, -1.0f}); },
                     [](const LevelDocument& d) {
                       // A placed object is named after its prefab with a number added, here the
                       // first of its kind.
                       EXPECT_TRUE(d.BehindDoor(Index(d, "SpikeBall1")));
                       EXPECT_EQ(PlayOf(d).back()["name"], "SpikeBall1");
                     }},
        DoorEditCase{"APortalPairGoesBehindTheDoorWhole", [](LevelDocument& d) { d.Place("PortalPair", {-1.0f, 0.0f}); },
                     [](const LevelDocument& d) {
                       EXPECT_TRUE(d.BehindDoor(Index(d, "PortalIn1")));
                       EXPECT_TRUE(d.BehindDoor(Index(d, "PortalOut1")));
                     }},
        DoorEditCase{"WeatherStaysBesideTheDoor", [](LevelDocument& d) { d.Place("Rain", {0.0f, 0.0f}); },
                     [](const LevelDocument& d) {
                       // Weather belongs to the whole level and not to the play, so it is added at
                       // the end of the top-level list.
                       EXPECT_FALSE(d.BehindDoor(Index(d, "Rain1")));
                       EXPECT_EQ(d.root()["objects"].back()["name"], "Rain1");
                     }},
        DoorEditCase{"MovingAHookBehindTheDoorTakesItsRope", [](LevelDocument& d) { d.Move(d.Find("Hook1"), {-1.0f, 4.0f}); },
                     [](const LevelDocument& d) {
                       // The rope starts at its hook, so its stored position has to follow the
                       // hook to (-1, 4).
                       EXPECT_EQ(d.object(Index(d, "Rope"))["position"], Json::parse("[-1, 4]"));
                     }},
        DoorEditCase{"TurnAndSizeTheGround",
                     [](LevelDocument& d) {
                       // The gesture joins both changes into one undo step. Without it a single
                       // Undo() would take back only the scale.
                       d.BeginGesture();
                       d.SetRotation(d.Find("Ground"), 20.0f);
                       d.SetScale(d.Find("Ground"), {3.0f, 1.0f});
                       d.EndGesture();
                     },
                     [](const LevelDocument& d) {
                       EXPECT_EQ(PlayOf(d)[6]["rotation"], Json(20));
                       EXPECT_EQ(PlayOf(d)[6]["scale"], Json::parse("[3, 1]"));
                     }},
        DoorEditCase{"DeleteAFlowerBehindTheDoor", [](LevelDocument& d) { d.Delete(d.Find("Flower3")); },
                     [](const LevelDocument& d) {
                       EXPECT_EQ(d.Find("Flower3"), -1);
                       // The play has eight objects; one deleted leaves seven.
                       EXPECT_EQ(PlayOf(d).size(), 7u);
                       EXPECT_GE(d.Find("BlobBoy"), 0) << "the objects after it are still listed";
                     }},
        DoorEditCase{"SetATimerBehindTheDoor", [](LevelDocument& d) { d.SetField(d.Find("Flower1"), "Flower", "isTimer", true); },
                     [](const LevelDocument& d) { EXPECT_EQ(PlayOf(d)[3]["components"][0]["isTimer"], Json(true)); }},
        DoorEditCase{"RenameAHookAndItsRope", [](LevelDocument& d) { EXPECT_TRUE(d.Rename(d.Find("Hook1"), "HookTop")); },
                     [](const LevelDocument& d) {
                       // A rope refers to its hook by name, so a rename that left this field alone
                       // would break the link.
                       EXPECT_EQ(*d.Field(Index(d, "Rope"), "RopeCreator", "hook"), Json("HookTop"));
                     }},
        DoorEditCase{"LinkTheRopeToANewHookBehindTheDoor",
                     [](LevelDocument& d) {
                       d.BeginGesture();
                       // Hook1 is taken, so the new hook becomes Hook2, the name the next call
                       // relies on.
                       d.Place("Hook", {1.5f, 3.5f});
                       EXPECT_TRUE(d.LinkRope(d.Find("Rope"), "Hook2", "BlobGirl"));
                       d.EndGesture();
                     },
                     [](const LevelDocument& d) {
                       EXPECT_TRUE(d.BehindDoor(Index(d, "Hook2")));
                       EXPECT_EQ(*d.Field(Index(d, "Rope"), "RopeCreator", "hook"), Json("Hook2"));
                       // Linking to another hook also moves the rope there.
                       EXPECT_EQ(d.object(Index(d, "Rope"))["position"], Json::parse("[1.5, 3.5]"));
                     }},
        DoorEditCase{"ChangeTheDoorsIndex", [](LevelDocument& d) { d.SetField(d.DoorObject(), "Door", "door", 3); },
                     [](const LevelDocument& d) { EXPECT_EQ(d.DoorNumber(), 3); }},
        DoorEditCase{"TakeThePlayOutFromBehindTheDoor", [](LevelDocument& d) { EXPECT_TRUE(d.UnwrapDoor()); },
                     [](const LevelDocument& d) {
                       EXPECT_EQ(d.DoorObject(), -1);
                       EXPECT_FALSE(d.BehindDoor(Index(d, "BlobBoy")));
                       // The play is put among the top-level objects and not after them: Hook1
                       // stands at index 3 while Hint, which was beside the door, is last.
                       EXPECT_EQ(d.root()["objects"][3]["name"], "Hook1");
                       EXPECT_EQ(d.root()["objects"].back()["name"], "Hint");
                     }}),
    [](const ::testing::TestParamInfo<DoorEditCase>& p) { return p.param.name; });

// The door holds the play the way the level script writes it: every shipped door level opens
// and saves to the same bytes, and taking its play out and putting it back behind a door of the
// same index gives back the same bytes again.
TEST(EditorDoorLevel, EveryDoorLevelSavesAndRewrapsToTheSameBytes) {
  // Levels without a door are skipped, so the count shows at the end that at least one was really
  // checked.
  int doors = 0;
  for (const std::string& level : ShippedLevels(GameData())) {
    const fs::path file = fs::path(GameData()) / "scenes" / (level + ".json");
    std::string error;
    auto doc = LevelDocument::Load(file.string(), &error);
    ASSERT_TRUE(doc) << error;
    if (doc->DoorObject() < 0) continue;
    ++doors;
    const std::string original = ReadText(file);
    EXPECT_EQ(doc->Serialize(), original) << level;
    // Read before unwrapping, because the number goes away with the door and is needed to put it
    // back.
    const int number = doc->DoorNumber();
    ASSERT_TRUE(doc->UnwrapDoor()) << level;
    // With the door gone there is nothing left to take out, so a second call is refused.
    EXPECT_FALSE(doc->UnwrapDoor()) << level;
    EXPECT_EQ(doc->DoorObject(), -1) << level;
    ASSERT_TRUE(doc->WrapInDoor(number)) << level;
    EXPECT_EQ(doc->Serialize(), original) << level;
  }
  EXPECT_GE(doors, 1) << "world 2 opens behind a star door";
}

TEST(EditorDoorLevel, ANewLevelBehindADoorSavesValidatesAndPlaysOpen) {
  TempDir dir("editor");
  LevelDocument doc = MakeOpenLevel();
  // Reference bytes of the level without a door, compared after unwrapping and again after the
  // undo steps.
  const std::string open = doc.Serialize();
  EXPECT_FALSE(doc.WrapInDoor(-1));
  ASSERT_TRUE(doc.WrapInDoor(2));
  EXPECT_FALSE(doc.WrapInDoor(2)) << "one door a level";
  EXPECT_EQ(doc.DoorNumber(), 2);
  // The level's machinery stays in front, the play goes behind the door.
  const Json& objects = doc.root()["objects"];
  // Three objects of the level's machinery and the door make four; the eight placed by
  // MakeOpenLevel() are now inside it.
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[3]["prefab"], "Door");
  EXPECT_EQ(PlayOf(doc).size(), 8u);
  EXPECT_TRUE(doc.BehindDoor(Index(doc, "Rope1")));

  const std::string file = (dir / "Level_9_3.json").string();
  std::string error;
  ASSERT_TRUE(doc.Save(file, &error)) << error;
  // An empty list means the validator found no fault.
  EXPECT_EQ(ValidateFile(GameData(), file), std::vector<std::string>{});
  // The simulation runs on the staged data folder, not on the game's own, so the new level can be
  // played without being added to the shipped ones.
  const StagedLevel staged(GameData(), file);
  ASSERT_EQ(staged.error(), "");
  const SimResult run = LevelSim(staged.dataDir()).Run(staged.level(), {{"Rope1", 0.5}});
  ASSERT_TRUE(run.loaded) << run.error;
  EXPECT_TRUE(run.win) << run.loseReason;
  // All three flowers are collected, which shows that the play behind the door takes part in the
  // simulation.
  EXPECT_EQ(run.flowers, 3);

  // Taking the door away gives back the open level.
  ASSERT_TRUE(doc.UnwrapDoor());
  EXPECT_EQ(doc.Serialize(), open);
  ASSERT_TRUE(doc.Undo());
  EXPECT_GE(doc.DoorObject(), 0);
  // The first Undo() brings the door back and this one takes it away again. The refused
  // WrapInDoor(2) in between must have left no undo step, or two calls would not reach the open
  // level.
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.Serialize(), open);
}

TEST(EditorDoorLevel, TheValidatorsFaultsOnThePlayFindTheirObjects) {
  TempDir dir("editor");
  LevelDocument doc = MakeOpenLevel();
  ASSERT_TRUE(doc.WrapInDoor(1));
  // A timer switched on with a time of 0 is the single fault put into an otherwise valid level.
  doc.SetField(doc.Find("Flower2"), "Flower", "isTimer", true);
  doc.SetField(doc.Find("Flower2"), "Flower", "time", 0);
  const std::string file = (dir / "Level_9_4.json").string();
  std::string error;
  ASSERT_TRUE(doc.Save(file, &error)) << error;
  const auto faults = ValidateFile(GameData(), file);
  ASSERT_EQ(faults.size(), 1u);
  // "<file>: <object>: <what>", as the editor reads them.
  const std::string rest = faults[0].substr(file.size() + 2);
  const std::string object = rest.substr(0, rest.find(": "));
  EXPECT_EQ(object, "Door/NextLevel/Flower2");
  // The path from the message leads back to the same object, as the editor needs in order to show
  // the fault beside it.
  EXPECT_EQ(doc.FindPath(object), doc.Find("Flower2"));
}

// A door that stands away from the level's centre carries its play along: the editor shows and
// takes world positions, stores the door's own numbers, and hands the offset on when the door goes.
TEST(EditorDoorLevel, ADoorAwayFromTheCentreCarriesItsPlay) {
  std::string error;
  // The door is both shifted and turned, so a conversion that leaves out either part, or applies
  // them in the wrong order, gives different numbers below.
  auto parsed = LevelDocument::Parse(R"({"objects": [
    {"prefab": "LevelCamera", "components": [{"type": "Universe"}]},
    {"prefab": "Door", "name": "Door", "position": [1, 0.5], "rotation": 90,
     "children": [{"name": "NextLevel", "children": [
       {"prefab": "Flower", "name": "Flower1", "position": [2, 0]},
       {"prefab": "Platform", "name": "Ground", "position": [0, 0], "rotation": 10}]}]}]})",
                                     &error);
  ASSERT_TRUE(parsed) << error;
  LevelDocument doc = std::move(*parsed);
  const int flower = Index(doc, "Flower1");
  // The stored (2, 0) turned by 90 degrees is (0, 2); adding the door's (1, 0.5) gives (1, 2.5).
  // The comparison allows a small error because of the rotation.
  const Vec2 p = doc.PositionOf(flower);
  EXPECT_NEAR(p.x, 1.0f, 1e-4f);
  EXPECT_NEAR(p.y, 2.5f, 1e-4f);
  // Angles add up: 90 of the door and 10 of the platform.
  EXPECT_FLOAT_EQ(doc.RotationOf(Index(doc, "Ground")), 100.0f);
  EXPECT_EQ(doc.HitTest({1.0f, 2.5f}), flower);
  doc.Move(flower, {1.0f, 3.5f});
  // The way back: (1, 3.5) less the door's (1, 0.5) is (0, 3), and turned back by 90 degrees that
  // is (3, 0).
  EXPECT_EQ(doc.object(flower)["position"], Json::parse("[3, 0]"));
  doc.SetRotation(Index(doc, "Ground"), 90.0f);
  // A world angle of 90 less the door's 90 is stored as 0.
  EXPECT_EQ(doc.object(Index(doc, "Ground"))["rotation"], Json(0));
  doc.Place("Hook", {1.0f, 0.5f});
  // The hook was placed exactly where the door stands, which is the origin of the play.
  EXPECT_EQ(doc.object(Index(doc, "Hook1"))["position"], Json::parse("[0, 0]"));

  ASSERT_TRUE(doc.UnwrapDoor());
  // Without the door the stored numbers must be world positions themselves, so (3, 0) becomes (1,
  // 3.5) and nothing moves on the screen.
  EXPECT_EQ(doc.object(Index(doc, "Flower1"))["position"], Json::parse("[1, 3.5]"));
  EXPECT_EQ(doc.object(Index(doc, "Hook1"))["position"], Json::parse("[1, 0.5]"));
  // The platform's stored 0 takes over the door's 90 degrees.
  EXPECT_EQ(doc.object(Index(doc, "Ground"))["rotation"], Json(90));
}

TEST(EditorDoorLevel, NamesOfTheDoorsOwnPartsAreNotGivenToPlay) {
  LevelDocument doc = OpenDoorLevel();
  for (const char* part : {"NextLevel", "Gate", "NoteButton"}) {
    // The flower is looked up anew for each part, which works only while the earlier refusals have
    // left its name alone.
    EXPECT_FALSE(doc.Rename(doc.Find("Flower1"), part)) << part;
  }
  // Also shows that the renames were refused for a flower that exists, and not because the lookup
  // had failed.
  EXPECT_GE(doc.Find("Flower1"), 0);
}

}  // namespace
}  // namespace hs::test
