// The wiring check: the shipped data and code bind nothing that does not exist, and each kind
// of broken binding is one line naming the file, the object and what is missing.
#include "tools/wiring-check/WiringCheck.h"

#include "app/GameRegistry.h"
#include "platform/engine/DataPaths.h"
#include "platform/engine/Log.h"
#include "tests/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace hs::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// HS_TEST_FIXTURES must not end in a slash: parent_path would then strip only the slash, and the
// source root would be the tests folder itself.
const fs::path kSourceRoot = fs::path(HS_TEST_FIXTURES).parent_path();
const fs::path kFixture = fs::path(HS_TEST_FIXTURES) / "tools" / "wiring" / "data";

// Puts each entry on a line of its own for a failure message; an empty list gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out;
}

// A file that cannot be opened reads as empty text, which MutatedFixture then reports as lacking
// the text to replace.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a new fixture object and so its own temporary folder. The component types are
// registered before any check, since the checker judges type, field and method names by what is
// registered. TearDown also runs after a failed assertion, so the log setting does not leak into
// later tests.
class WiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameComponents();
    SetLogToStderr(false);
  }
  void TearDown() override { SetLogToStderr(true); }

  /// The fixture data in a folder of its own, with `from` replaced by `to` in one file.
  fs::path MutatedFixture(const std::string& file, const std::string& from, const std::string& to) {
    // The copy keeps the folder name "data", with which the expected lines begin. Call this once
    // per test: a second copy into the same folder would throw on the files already there.
    const fs::path data = dir_ / "data";
    fs::copy(kFixture, data, fs::copy_options::recursive);
    std::string text = ReadText(data / file);
    // Only the first match is replaced, so `from` needs enough context to pick its place. For
    // example, "target": "Hub" followed by "component" picks the Play button's action, while
    // followed by "method" it picks the one of Again.
    const size_t at = text.find(from);
    // An ASSERT cannot be used in a function that returns a value, so the test goes on after a
    // miss; the guard below keeps replace from throwing on npos.
    EXPECT_NE(at, std::string::npos) << file << " has no " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // check reads it.
    std::ofstream(data / file) << text;
    return data;
  }

  // Leaves sourceDir at its default; the tests that scan code fill in their own options.
  static wiring::Report CheckData(const fs::path& data, std::vector<wiring::PendingTarget> pending = {}) {
    wiring::Options o;
    o.dataDir = data;
    o.pending = std::move(pending);
    return wiring::Check(o);
  }

  TempDir dir_{"wiring"};
};

TEST_F(WiringTest, EveryBindingOfTheShippedDataAndCodeResolves) {
  wiring::Options o;
  o.dataDir = hs::GameDataPaths().data;
  o.sourceDir = kSourceRoot;
  std::string error;
  o.pending = wiring::ReadPending(kSourceRoot / "tools" / "wiring-check" / "pending.json", &error);
  ASSERT_EQ(error, "");
  const wiring::Report r = wiring::Check(o);
  EXPECT_THAT(r.problems, IsEmpty()) << Lines(r.problems);
  // What is not built yet is said, not passed over.
  for (const auto& line : r.skipped) std::cout << "[ skipped  ] " << line << "\n";
  // A check that found no files would report no problems either. These lower bounds rule that out
  // while leaving the data free to grow.
  EXPECT_GT(r.files, 50);
  EXPECT_GT(r.bindings, 100);
}

// The exact count is what proves the bindings were visited, as a skipped kind of binding would
// also leave the problems empty. Adding a binding to the fixture data means raising the sum below.
TEST_F(WiringTest, TheFixtureResolvesThroughInstancesScenesAndTheMainScene) {
  const wiring::Report r = CheckData(kFixture);
  EXPECT_THAT(r.problems, IsEmpty()) << Lines(r.problems);
  EXPECT_THAT(r.skipped, IsEmpty());
  // 2 actions; the canvas's camera; the rope's hook, weight and link template, checked in the
  // scene that holds it; the animator's controller, event and track.
  EXPECT_EQ(r.bindings, 2 + 1 + 3 + 3);
}

TEST_F(WiringTest, ABrokenButtonMethodIsOneLineNamingTheFileTheObjectAndTheMethod) {
  const fs::path data = MutatedFixture("scenes/Menu.json", "\"method\": \"BT_Play\"", "\"method\": \"BT_Plya\"");
  EXPECT_THAT(CheckData(data).problems,
              ElementsAre("data/scenes/Menu.json: Canvas/Play: Button.onClick[0]: MainMenu has no method \"BT_Plya\""));
}

// One edit of the fixture data, `from` to `to` in `file`, and the whole line it must cause. `name`
// becomes the test's name, so it must be unique and hold only letters and digits.
struct Breakage {
  const char* name;
  const char* file;
  const char* from;
  const char* to;
  const char* line;
};

void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

// The parameter comes from WithParamInterface because WiringTest already derives from Test;
// TestWithParam would bring in a second Test base.
class WiringBreakageTest : public WiringTest, public ::testing::WithParamInterface<Breakage> {};

TEST_P(WiringBreakageTest, IsOneLine) {
  const Breakage& b = GetParam();
  const fs::path data = MutatedFixture(b.file, b.from, b.to);
  EXPECT_THAT(CheckData(data).problems, ElementsAre(b.line));
}

// The file edited is not always the file named first: the template case edits prefabs/Rope.json,
// but its line starts with the scene and the instance Rope1 and gives the prefab in brackets.
// ActionWithoutMethod puts a bare string before the valid action, so the fault is at onClick[0]
// and the old action moves to index 1. MalformedScene turns "objects" into the number 3 and hands
// the old array to "x", which keeps the text valid JSON, so the shape is at fault and not the
// syntax.
INSTANTIATE_TEST_SUITE_P(
    Bindings, WiringBreakageTest,
    ::testing::Values(
        Breakage{"ActionTarget", "scenes/Menu.json", "\"target\": \"Hub\", \"component\"",
                 "\"target\": \"Hubb\", \"component\"",
                 "data/scenes/Menu.json: Canvas/Play: Button.onClick[0]: MainMenu.BT_Play: no object \"Hubb\""},
        Breakage{"ActionComponentUnknown", "scenes/Menu.json", "\"component\": \"MainMenu\"",
                 "\"component\": \"TitelMenu\"",
                 "data/scenes/Menu.json: Canvas/Play: Button.onClick[0]: TitelMenu.BT_Play: unknown component type "
                 "\"TitelMenu\""},
        Breakage{"ActionComponentNotOnTarget", "scenes/Menu.json", "\"target\": \"Hub\", \"component\"",
                 "\"target\": \"UICamera\", \"component\"",
                 "data/scenes/Menu.json: Canvas/Play: Button.onClick[0]: MainMenu.BT_Play: \"UICamera\" has no "
                 "MainMenu"},
        Breakage{"MessageNobodyHears", "scenes/Menu.json", "\"method\": \"Show\"", "\"method\": \"Shoe\"",
                 "data/scenes/Menu.json: Canvas/Again: Button.onClick[0]: no component of \"Hub\" has a method "
                 "\"Shoe\""},
        Breakage{"ReferencePath", "scenes/Menu.json", "\"worldCamera\": \"UICamera\"", "\"worldCamera\": \"UICam\"",
                 "data/scenes/Menu.json: Canvas: Canvas.worldCamera: no object \"UICam\""},
        Breakage{"ReferenceWithoutTheComponent", "scenes/Menu.json", "\"worldCamera\": \"UICamera\"",
                 "\"worldCamera\": \"Hub\"", "data/scenes/Menu.json: Canvas: Canvas.worldCamera: object \"Hub\" has no Camera"},
        Breakage{"TemplateNeitherPrefabNorObject", "prefabs/Rope.json", "\"linkTemplate\": \"Link\"",
                 "\"linkTemplate\": \"Lnk\"",
                 "data/scenes/Menu.json: Rope1 (data/prefabs/Rope.json): RopeCreator.linkTemplate: no prefab or "
                 "object \"Lnk\""},
        Breakage{"UnknownComponentType", "scenes/Menu.json", "{\"type\": \"Image\"}", "{\"type\": \"Imag\"}",
                 "data/scenes/Menu.json: Canvas/Play: Imag: unknown component type \"Imag\""},
        Breakage{"UnknownField", "scenes/Menu.json", "\"text\": \"Play\"", "\"txt\": \"Play\"",
                 "data/scenes/Menu.json: Canvas/Play/Label: Text.txt: Text has no field \"txt\""},
        Breakage{"ControllerMissing", "scenes/Menu.json", "\"controller\": \"Fade\"", "\"controller\": \"Fad\"",
                 "data/scenes/Menu.json: Panel: Animator.controller: no controller \"Fad\" in data/anim"},
        Breakage{"EventNobodyHears", "anim/Fade.json", "\"method\": \"a_Hide\"", "\"method\": \"a_Hid\"",
                 "data/scenes/Menu.json: Panel: Animator \"Fade\": event \"a_Hid\" (data/anim/Fade.json: "
                 "/states/0/clip/events/0): no component of this object has it"},
        Breakage{"TrackPath", "anim/Fade.json", "\"path\": \"Label\"", "\"path\": \"Lable\"",
                 "data/scenes/Menu.json: Panel: Animator \"Fade\": track (data/anim/Fade.json: "
                 "/states/0/clip/tracks/0): no object \"Lable\" below this one"},
        Breakage{"ActionWithoutMethod", "scenes/Menu.json", "\"onClick\": [{\"target\": \"Hub\", \"method\"",
                 "\"onClick\": [\"Hub\", {\"target\": \"Hub\", \"method\"",
                 "data/scenes/Menu.json: Canvas/Again: Button.onClick[0]: an action needs a \"method\""},
        Breakage{"MalformedScene", "scenes/Menu.json", "\"objects\": [", "\"objects\": 3, \"x\": [",
                 "data/scenes/Menu.json: expected an object with an \"objects\" array"},
        Breakage{"MalformedController", "anim/Fade.json", "\"states\"", "\"stats\"",
                 "data/anim/Fade.json: /: expected \"states\""}),
    [](const ::testing::TestParamInfo<Breakage>& p) { return std::string(p.param.name); });

// One changed data folder is checked three times, with only the pending list differing. In the
// last check the AdsManager entry still covers its binding and gives no line. NeverCalled has an
// empty component, so its line shows the method alone. MainMenu.BT_Play is bound by the Play
// button, but its method is registered, so the entry is out of date.
TEST_F(WiringTest, PendingTargetsAreSkippedAndTheListOnlyShrinks) {
  const fs::path data =
      MutatedFixture("scenes/Menu.json", "\"target\": \"Hub\", \"method\": \"Show\"",
                     "\"target\": \"Ads\", \"component\": \"AdsManager\", \"method\": \"ShowRewarded\"");
  // Without an entry the binding is broken; with one it is skipped and said so.
  EXPECT_THAT(CheckData(data).problems,
              ElementsAre("data/scenes/Menu.json: Canvas/Again: Button.onClick[0]: AdsManager.ShowRewarded: no "
                          "object \"Ads\""));
  const wiring::Report r = CheckData(data, {{"AdsManager", "ShowRewarded", "ads"}});
  EXPECT_THAT(r.problems, IsEmpty()) << Lines(r.problems);
  EXPECT_THAT(r.skipped, ElementsAre("data/scenes/Menu.json: Canvas/Again: Button.onClick[0]: AdsManager.ShowRewarded "
                                     "on \"Ads\" is pending (tools/wiring-check/pending.json)"));
  // An entry nothing uses, and one for a method that exists now, are faults of the list.
  EXPECT_THAT(CheckData(data, {{"AdsManager", "ShowRewarded", "ads"}, {"", "NeverCalled", "x"}, {"MainMenu", "BT_Play", "y"}})
                  .problems,
              ElementsAre("tools/wiring-check/pending.json: nothing binds NeverCalled any more; remove it from the list",
                          "tools/wiring-check/pending.json: MainMenu.BT_Play is registered now; remove it from the list"));
}

TEST_F(WiringTest, CodeThatCallsAMethodByAnUnknownNameIsOneLineWithFileAndLine) {
  fs::create_directories(dir_ / "src" / "level");
  std::ofstream(dir_ / "src" / "level" / "Thing.cpp") << "void Thing::Go() {\n"
                                                        "  go().SendMessage(\"StartTimer\");\n"
                                                        "  Invoke([this] { Win(); }, 1.0f);\n"
                                                        "  // SendMessage(\"InAComment\");\n"
                                                        "  other->go().SendMessage(\"StartTimr\");\n"
                                                        "  CallMethod(*social, \"ShowAchievements\");\n"
                                                        "  Invoke(\"Wn\", 1.0f);\n"
                                                        "}\n";
  wiring::Options o;
  // The unbroken fixture data adds no problems of its own, so those expected below come from the
  // code alone.
  o.dataDir = kFixture;
  o.sourceDir = dir_ / "src";
  o.pending = {{"SocialManager", "ShowAchievements", "awards"}};
  const wiring::Report r = wiring::Check(o);
  EXPECT_THAT(r.problems,
              ElementsAre("level/Thing.cpp:5: SendMessage \"StartTimr\": no component type registers this method",
                          "level/Thing.cpp:7: Invoke \"Wn\": no component type registers this method"));
  EXPECT_THAT(r.skipped, ElementsAre("level/Thing.cpp:6: CallMethod \"ShowAchievements\" is pending "
                                     "(tools/wiring-check/pending.json)"));
}

// The temporary folder is empty, so there is no binding in it to be broken; without this line a
// mistyped path would look like a clean result.
TEST_F(WiringTest, AFolderWithoutScenesIsAFaultNotAPass) {
  EXPECT_THAT(CheckData(dir_.path()).problems,
              ElementsAre(dir_.string() + ": no scenes folder; is this a data folder?"));
}

// The entry lacks "method" and "until", and the error gives its place in the file as /pending/0.
// Callers must look at the error, because an empty result alone does not tell a bad file from an
// empty list.
TEST_F(WiringTest, APendingFileThatIsNotAListIsOneLine) {
  std::ofstream(dir_ / "pending.json") << R"({"pending": [{"component": "AdsManager"}]})";
  std::string error;
  EXPECT_THAT(wiring::ReadPending(dir_ / "pending.json", &error), IsEmpty());
  EXPECT_EQ(error, (dir_ / "pending.json").string() + ": /pending/0: expected {\"component\", \"method\", \"until\"}");
}

}  // namespace
}  // namespace hs::test
