// Malformed data of every kind the game reads, each the smallest file that once crashed, hung or
// was taken without a word, run through the real loaders over a scratch copy of data/. Each must
// end in exactly the one line given, and nothing else.
#include "app/GameRegistry.h"
#include "localisation/LocalisationManager.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/DataPaths.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Settings.h"
#include "platform/input/ReplayPlayer.h"
#include "platform/net/HttpClient.h"
#include "platform/services/HttpRemoteConfig.h"
#include "platform/storage/PrefStore.h"
#include "platform/storage/TextResources.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>

namespace hs {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

/// How a case's files are read: the loader the game uses for them.
enum class Reader { Scene, Prefab, Anim, Strings, Settings, SettingsOverride, Replay };

// One row of the table below. The test writes the files over the scratch copy, runs the reader and
// compares the log with the line, so a new kind of fault normally needs just a new row.
struct MalformedCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  // Also settles which file name is read: Scene, Prefab and Anim load "Bad" from their own
  // folders, while the others expect fixed paths such as replay.json or override.json.
  Reader reader;
  /// Files to write under the scratch data folder ("scenes/Bad.json" …); a value "<folder>"
  /// makes a folder there instead.
  std::vector<std::pair<std::string, std::string>> files;
  /// The one line it must produce; "{dir}" stands for the scratch data folder.
  std::string line;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MalformedCase. Without it a failure would print the raw bytes of the struct instead of the
// case's name.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

// Repeats open and close equally often around inner, so the brackets balance and depth is the one
// thing wrong with the text. For example, depth 2 with "[", "" and "]" gives "[[]]".
std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

/// Ten copies of the prefab below, nine levels deep: 10^9 objects once expanded.
std::vector<std::pair<std::string, std::string>> PrefabBomb() {
  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back("prefabs/Bomb0.json", R"({"name": "Leaf"})");
  // Each level holds ten copies of the level below plus itself, so the sizes run 1, 11, 111, 1111,
  // 11111. One Bomb4 is thus 11111 objects, and a second one inside Bomb5 passes the limit of
  // 20000. That is why the expected line names Bomb5.json and /children/1 although the scene asks
  // for Bomb9.
  for (int level = 1; level <= 9; ++level) {
    std::string kids;
    // The comma goes before each entry but the first, which keeps the list valid JSON: the case
    // must fail for its size and not for its syntax.
    for (int i = 0; i < 10; ++i) kids += Cat(i ? ", " : "", R"({"prefab": "Bomb)", level - 1, R"("})");
    files.emplace_back(Cat("prefabs/Bomb", level, ".json"), Cat(R"({"children": [)", kids, "]}"));
  }
  files.emplace_back("scenes/Bad.json", R"({"objects": [{"prefab": "Bomb9"}]})");
  return files;
}

// Each link opens an object and an array, so it adds two levels. The opening text is 13 characters
// and 2 levels, and a link is 14 characters. After 49 links the depth is 2 + 98 = 100 at column 13
// + 686 = 699, so the next brace, at column 700, is the first one too deep. The expected line of
// ChildrenNestedDeep rests on this sum.
std::string ChildrenChain(int depth) {
  return R"({"objects": [)" + Nested(depth, R"({"children": [)", "{}", "]}") + "]}";
}

// The expected lines are exact, so the spacing inside the JSON matters: a column counts from 1 and
// points at the first character of the number. In SceneHugeNumber 27 characters stand before
// 1e400, which gives column 28. Text that cannot be parsed is reported by line and column, and a
// value that parses but is refused by its path, such as /objects/0/layer. Scene, prefab and
// animation files are named from data/, but settings and replays by their full path, hence {dir}.
const MalformedCase kCases[] = {
    // Numbers no double holds.
    {"SceneHugeNumber", Reader::Scene, {{"scenes/Bad.json", R"({"objects": [{"position": [1e400, 0]}]})"}},
     "SCENE: data/scenes/Bad.json: number out of range at line 1, column 28"},
    {"PrefabHugeNumber", Reader::Prefab, {{"prefabs/Bad.json", "{\"name\": \"B\",\n \"rotation\": -1e400}"}},
     "SCENE: data/prefabs/Bad.json: number out of range at line 2, column 14"},
    {"AnimHugeNumber", Reader::Anim,
     {{"anim/Bad.json", R"({"states": [{"name": "A", "clip": {"length": 1e999}}]})"}},
     "ANIM: data/anim/Bad.json: number out of range at line 1, column 46"},
    {"StringTableHugeNumber", Reader::Strings,
     {{"resources/localisation.json", R"({"Localisation": {"play": {"EN": 1e400}}})"}},
     "LOCALISATION: resources/localisation.json: number out of range at line 1, column 34"},
    {"ReplayHugeNumber", Reader::Replay, {{"replay.json", R"({"inputs": [{"at": 1e400, "key": "R"}]})"}},
     "INPUT: {dir}/replay.json: number out of range at line 1, column 20; the replay plays nothing"},
    // A number or an array where a name belongs.
    {"ActionComponentNumber", Reader::Scene,
     {{"scenes/Bad.json",
       R"({"objects": [{"components": [{"type": "Button", "onClick": [{"method": "M", "component": 5}]}]}]})"}},
     "SCENE: data/scenes/Bad.json: /objects/0/components/0/onClick/0/component: expected a string"},
    {"ActionTargetArray", Reader::Scene,
     {{"scenes/Bad.json",
       R"({"objects": [{"components": [{"type": "Button", "onClick": [{"method": "M", "target": [1]}]}]}]})"}},
     "SCENE: data/scenes/Bad.json: /objects/0/components/0/onClick/0/target: expected an object path"},
    {"PrefabChildNameNumber", Reader::Scene,
     {{"prefabs/Kid.json", R"({"children": [{"name": 5}]})"},
      {"scenes/Bad.json", R"({"objects": [{"prefab": "Kid", "children": [{"name": "X"}]}]})"}},
     "SCENE: data/prefabs/Kid.json: /children/0/name: expected a string"},
    {"PrefabComponentTypeNumber", Reader::Scene,
     {{"prefabs/Comp.json", R"({"components": [{"type": 5}]})"},
      {"scenes/Bad.json", R"({"objects": [{"prefab": "Comp", "components": [{"type": "Button"}]}]})"}},
     "SCENE: data/prefabs/Comp.json: /components/0: expected a component with a \"type\""},
    {"PrefabNameNumber", Reader::Prefab, {{"prefabs/Bad.json", R"({"name": 5})"}},
     "SCENE: data/prefabs/Bad.json: /name: expected a string"},
    // An award that could never open, or that would be open before any report.
    {"AwardStepsZero", Reader::Scene,
     {{"scenes/Bad.json",
       R"({"objects": [{"components": [{"type": "SocialManager", "achievements": [{"Name": "A", "countOfSteps": 0}]}]}]})"}},
     "SCENE: data/scenes/Bad.json: /objects/0/components/0/achievements/0/countOfSteps: expected a whole number from 1 to "
     "1000000"},
    {"AwardEntryNotObject", Reader::Scene,
     {{"scenes/Bad.json", R"({"objects": [{"components": [{"type": "SocialManager", "achievements": ["Follower"]}]}]})"}},
     "SCENE: data/scenes/Bad.json: /objects/0/components/0/achievements/0: expected an object"},
    // Folders where files belong.
    {"SettingsFolder", Reader::Settings, {{"settings/display.json", "<folder>"}},
     "SETTINGS: {dir}/settings/display.json: is a folder, not a file"},
    {"SettingsOverrideFolder", Reader::SettingsOverride, {{"override.json", "<folder>"}},
     "SETTINGS: {dir}/override.json: is a folder, not a file"},
    {"ReplayFolder", Reader::Replay, {{"replay.json", "<folder>"}},
     "INPUT: {dir}/replay.json: is a folder, not a file; the replay plays nothing"},
    // Particle systems that hung or ran out of memory.
    {"ParticleRateHuge", Reader::Scene,
     {{"scenes/Bad.json", R"({"objects": [{"components": [{"type": "ParticleSystem", "rateOverTime": 1e30}]}]})"}},
     "SCENE: data/scenes/Bad.json: /objects/0/components/0/rateOverTime: expected a number from 0 to 100000"},
    {"ParticleMaxHuge", Reader::Scene,
     {{"scenes/Bad.json", R"({"objects": [{"components": [{"type": "ParticleSystem", "maxParticles": 2e9}]}]})"}},
     "SCENE: data/scenes/Bad.json: /objects/0/components/0/maxParticles: expected a whole number from 0 to 100000"},
    {"ParticleMaxNegative", Reader::Scene,
     {{"scenes/Bad.json", R"({"objects": [{"components": [{"type": "ParticleSystem", "maxParticles": -1}]}]})"}},
     "SCENE: data/scenes/Bad.json: /objects/0/components/0/maxParticles: expected a whole number from 0 to 100000"},
    {"ParticleBurstHuge", Reader::Scene,
     {{"scenes/Bad.json",
       R"({"objects": [{"components": [{"type": "ParticleSystem", "bursts": [{"count": 3000000000}]}]}]})"}},
     "SCENE: data/scenes/Bad.json: /objects/0/components/0/bursts/0/count: expected a whole number from 0 to 100000"},
    // Nesting that overflowed the stack, and prefabs that multiply.
    {"ChildrenNestedDeep", Reader::Scene, {{"scenes/Bad.json", ChildrenChain(5000)}},
     "SCENE: data/scenes/Bad.json: nested deeper than 100 levels at line 1, column 700"},
    {"ArraysNestedDeep", Reader::Scene, {{"scenes/Bad.json", Nested(200000, "[", "", "]")}},
     "SCENE: data/scenes/Bad.json: nested deeper than 100 levels at line 1, column 101"},
    {"PrefabsMultiply", Reader::Scene, PrefabBomb(),
     "SCENE: data/prefabs/Bomb5.json: /children/1: creates more than 20000 objects (prefabs copied inside each "
     "other?)"},
    // Whole numbers out of range and enumeration numbers that name nothing.
    {"IntegerFieldHuge", Reader::Scene,
     {{"scenes/Bad.json", R"({"objects": [{"components": [{"type": "SpriteRenderer", "sortingOrder": 1e300}]}]})"}},
     "SCENE: data/scenes/Bad.json: /objects/0/components/0/sortingOrder: expected a whole number from -2147483648 "
     "to 2147483647"},
    {"EnumNumberUnknown", Reader::Scene,
     {{"scenes/Bad.json", R"({"objects": [{"components": [{"type": "ParticleSystem", "simulationSpace": 7}]}]})"}},
     "SCENE: data/scenes/Bad.json: /objects/0/components/0/simulationSpace: expected one of Local (0), World (1)"},
    {"LayerNumberHuge", Reader::Scene, {{"scenes/Bad.json", R"({"objects": [{"layer": 4294967296}]})"}},
     "SCENE: data/scenes/Bad.json: /objects/0/layer: expected a layer name or a number from 0 to 31"},
    {"FloatFieldHuge", Reader::Scene, {{"scenes/Bad.json", R"({"objects": [{"rotation": 1e300}]})"}},
     "SCENE: data/scenes/Bad.json: /objects/0/rotation: expected a number from -3e+38 to 3e+38"},
    // Animation times past any clip.
    {"AnimClipLengthHuge", Reader::Anim,
     {{"anim/Bad.json", R"({"states": [{"name": "A", "clip": {"length": 1e300}}]})"}},
     "ANIM: data/anim/Bad.json: /states/0/clip/length: expected a number from -3600 to 3600"},
    {"AnimKeyTimeHuge", Reader::Anim,
     {{"anim/Bad.json",
       R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "alpha", "keys": [{"t": 1e300, "v": 1}]}]}}]})"}},
     "ANIM: data/anim/Bad.json: /states/0/clip/tracks/0/keys/0/t: expected a number from -3600 to 3600"},
    // Settings the engine would have taken without a word.
    {"DisplayIsArray", Reader::Settings, {{"settings/display.json", "[1, 2]"}},
     "SETTINGS: {dir}/settings/display.json: /: expected an object; its defaults hold"},
    {"GravityHuge", Reader::Settings, {{"settings/physics.json", R"({"gravity": [0, 1e300]})"}},
     "SETTINGS: {dir}/settings/physics.json: /gravity: expected [x, y] with numbers from -1000 to 1000; the default "
     "holds"},
    {"TooManyLayers", Reader::Settings,
     {{"settings/physics.json",
       R"({"layers": ["a","b","c","d","e","f","g","h","i","j","k","l","m","n","o","p","q","r","s","t","u","v","w","x","y","z","A","B","C","D","E","F","G"]})"}},
     "SETTINGS: {dir}/settings/physics.json: /layers: expected a list of 1 to 32 names; the default holds"},
    {"ArtCacheHuge", Reader::Settings, {{"settings/display.json", R"({"artCacheMegabytes": 1e300})"}},
     "SETTINGS: {dir}/settings/display.json: /artCacheMegabytes: expected a whole number from 1 to 65536; the "
     "default holds"},
    {"OverrideNotObject", Reader::SettingsOverride, {{"override.json", R"("physics")"}},
     "SETTINGS: {dir}/override.json: /: expected an object of sections; nothing of it is used"},
    {"OverrideSectionNotObject", Reader::SettingsOverride, {{"override.json", R"({"physics": 3})"}},
     "SETTINGS: {dir}/override.json: /physics: expected an object; the section stays as it was"},
    // Replays that swiped to infinity.
    {"ReplaySwipeHuge", Reader::Replay,
     {{"replay.json", R"({"inputs": [{"at": 0, "swipe": {"from": [0, 0], "to": [-1e300, 0]}}]})"}},
     "INPUT: {dir}/replay.json: /inputs/0/swipe/to: expected [x, y] with numbers from -1e+06 to 1e+06; the replay "
     "plays nothing"},
    {"ReplayAtHuge", Reader::Replay, {{"replay.json", R"({"inputs": [{"at": 1e300, "key": "R"}]})"}},
     "INPUT: {dir}/replay.json: /inputs/0/at: expected a number of at most 3.1536e+07; the replay plays nothing"},
};

// Gives each case its own copy of the data folder, so files can be replaced freely. SetUp builds
// the copy, the test body damages it, Read loads it through a short-lived engine, and TearDown
// puts the process-wide state back before the folder is deleted.
class MalformedDataTest : public ::testing::TestWithParam<MalformedCase> {
 protected:
  void SetUp() override {
    // The component types have to be known before a scene is read; otherwise a type such as
    // ParticleSystem could not be matched to the fields whose ranges the cases test.
    RegisterGameComponents();
    SetLogToStderr(false);
    // The folder ends in "data", so lines name files as the shipped game does.
    root_.emplace("malformed");
    dir_ = root_->path() / "data";
    const fs::path shipped = hs::GameDataPaths().data;
    // These folders are copied because the cases write into them. The rest of the shipped content
    // stays around the bad file, so a complaint can be traced to that file alone.
    for (const char* sub : {"scenes", "prefabs", "anim", "settings", "resources"}) {
      fs::create_directories(dir_ / sub);
      for (const auto& e : fs::directory_iterator(shipped / sub)) fs::copy(e.path(), dir_ / sub / e.path().filename());
    }
    // Art and audio are linked instead of copied. No case may write below them, since a write
    // would go through the link into the shipped files.
    fs::create_directory_symlink(shipped / "art", dir_ / "art");
    fs::create_directory_symlink(shipped / "audio", dir_ / "audio");
  }
  void TearDown() override {
    // The cases reuse the name "Bad", so a scene, prefab or controller kept from one case could be
    // handed to the next in place of its own file.
    SceneLoader::ClearCache();
    ClearAnimatorControllerCache();
    // The text root and the settings are static and outlive the engine. They must point at the
    // shipped data again before the scratch folder goes, or later tests would work from a deleted
    // path or from a bad case's values.
    TextResources::SetRoot(hs::GameDataPaths().data);
    Settings::Load(hs::GameDataPaths().data.string());
    SetLogToStderr(true);
    // Deletes the scratch folder, so it comes last, after the state that referred to it has been
    // reset.
    root_.reset();
  }

  /// Runs the case's reader; true when it refused the file as a whole.
  bool Read(Reader reader) {
    EngineConfig config;
    config.dataDir = dir_.string();
    config.drawNothing = true;
    // The engine leaves the settings alone, so the settings cases below load them by an explicit
    // call and their complaint appears once.
    config.loadSettings = false;
    // Lives for this call alone: whatever it logs while starting, loading or shutting down is in
    // the recorder by the time the test compares the lines.
    Engine engine(config);
    switch (reader) {
      case Reader::Scene:
        return !engine.scenes().LoadSceneNow("Bad");
      case Reader::Prefab:
        // The prefab needs a scene to be created in, so an empty one is made active first. No
        // scene file is read, which keeps the log down to the prefab's own line.
        engine.scenes().SetActiveScene(engine.scenes().CreateScene("Host"));
        return SceneLoader::InstantiatePrefab(engine, "Bad", {0, 0}, 0.0f, nullptr) == nullptr;
      case Reader::Anim:
        return LoadAnimatorController(engine, "Bad") == nullptr;
      case Reader::Strings:
        // Moves the text resources to the scratch folder, because LoadJSON takes no path. TearDown
        // moves them back.
        TextResources::SetRoot(dir_);
        return !LocalisationManager::LoadJSON();
      case Reader::Settings:
        // A bad section or value is dropped and the rest loads: the line is what counts.
        Settings::Load(dir_.string());
        return true;
      case Reader::SettingsOverride:
        // The second argument is a file laid over the settings of the folder. That folder still
        // holds plain copies here, so the one complaint must come from the override.
        Settings::Load(dir_.string(), (dir_ / "override.json").string());
        return true;
      case Reader::Replay:
        return !ReplayPlayer::Load((dir_ / "replay.json").string());
    }
    return false;
  }

  // Optional, so that the folder can be made in SetUp and deleted at a chosen point in TearDown
  // instead of whenever the fixture is destroyed.
  std::optional<TempDir> root_;
  fs::path dir_;
};

TEST_P(MalformedDataTest, EndsInOneClearLine) {
  const MalformedCase& c = GetParam();
  for (const auto& [path, text] : c.files) {
    const fs::path file = dir_ / path;
    // Clears a shipped file copied under the same name. The folder cases depend on it, since
    // create_directories fails where a regular file is in the way. Removing a path that does not
    // exist does nothing.
    fs::remove(file);
    if (text == "<folder>") {
      fs::create_directories(file);
    } else {
      // Binary mode writes the text byte for byte, which keeps the line and column numbers true.
      // The temporary stream closes at the end of the statement, before the reader opens the file.
      std::ofstream(file, std::ios::binary) << text;
    }
  }
  // Created after the files are written and before the engine starts, so it catches the start-up
  // lines too.
  EventRecorder events;
  // EXPECT instead of ASSERT, so the log is still compared when the reader wrongly accepts the
  // file, and the failure shows both facts.
  EXPECT_TRUE(Read(c.reader));
  std::vector<std::string> lines;
  for (const auto& e : events.OfKind("log")) lines.push_back(e["msg"].get<std::string>());
  std::string expected = c.line;
  // Fills in the folder, whose name differs from run to run. The 5 is the length of "{dir}", and
  // one replacement is enough because no expected line holds it twice.
  if (const size_t at = expected.find("{dir}"); at != std::string::npos) expected.replace(at, 5, dir_.string());
  // Comparing whole lists catches silence, a different line and a second line alike. A bad value
  // reported twice fails as surely as one not reported.
  EXPECT_EQ(lines, std::vector<std::string>{expected});
}

// Names each test after its row instead of its index, so SceneHugeNumber runs as
// Files/MalformedDataTest.EndsInOneClearLine/SceneHugeNumber and can be picked out with a filter.
INSTANTIATE_TEST_SUITE_P(Files, MalformedDataTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A bad setting is dropped, so the default in code holds, as for a missing key; the rest of its
// file still counts.
TEST(MalformedSettingsTest, ARefusedValueKeepsItsDefaultAndTheRestHolds) {
  SetLogToStderr(false);
  const TempDir dir("malformed");
  const fs::path file = dir / "override.json";
  // One refused value and one good value share a section, which shows that the refusal stops at
  // the single key: gravity keeps its value while velocityIterations becomes 12.
  std::ofstream(file) << R"({"physics": {"gravity": [0, 1e300], "velocityIterations": 12}})";
  // Load still reports success, because a refused value does not count as a failure to load.
  EXPECT_TRUE(Settings::Load(hs::GameDataPaths().data.string(), file.string()));
  EXPECT_EQ(Settings::Get("physics/gravity")[1].get<double>(), -9.81) << "the shipped value stays";
  EXPECT_EQ(Settings::GetNumber("physics/velocityIterations"), 12.0);
  // Loads the shipped settings again without the override, so that the 12 does not stay behind for
  // later tests in the process.
  Settings::Load(hs::GameDataPaths().data.string());
  SetLogToStderr(true);
}

/// Answers every request with one body, on the next poll.
class BodyHttp final : public HttpClient {
 public:
  explicit BodyHttp(std::string body) : body_(std::move(body)) {}
  // Drops the request and keeps the callback, so nothing goes over the network and the address has
  // no effect. The answer waits for Poll, as a real one would arrive after Send has returned.
  void Send(HttpRequest, HttpCallback done) override { queue_.push_back(std::move(done)); }
  void Poll() override {
    // The waiting callbacks are moved out before they are called. A callback that sends again then
    // adds to the emptied queue_ and is answered on the next Poll, instead of growing the vector
    // during the loop.
    auto queue = std::move(queue_);
    queue_.clear();
    HttpResponse r;
    r.status = 200;
    r.body = body_;
    for (auto& done : queue) done(r);
  }
  // Counts the requests sent since the last Poll, which are the ones still without an answer.
  int pending() const override { return static_cast<int>(queue_.size()); }

 private:
  std::string body_;
  std::vector<HttpCallback> queue_;
};

// A remote document nested past the reader's limit once overflowed the stack when activated.
TEST(MalformedRemoteConfigTest, ADeeplyNestedDocumentIsIgnoredAndTheDefaultsHold) {
  SetLogToStderr(false);
  // The brackets balance, so the body is well-formed and its depth is the only trouble. It sits
  // under skip_after, the key that has a default, so a partly used document would show in the
  // final check. The client is declared before config, which holds a pointer to it, and is
  // therefore destroyed after it.
  BodyHttp http(R"({"skip_after": )" + Nested(200000, "[", "", "]") + "}");
  RemoteConfigSettings settings;
  settings.url = "https://config.invalid/remote.json";
  HttpRemoteConfig config(&http, settings);
  config.SetDefaults({{"skip_after", 3}});
  EventRecorder events;
  // The order matters: the fetch queues a callback, Poll hands it the body with status 200, and
  // the activation and the update then put the document to use. The single line is expected once
  // all four calls are done.
  config.FetchAsync(0.0, nullptr);
  http.Poll();
  config.ActivateAsync(nullptr);
  config.Update(1.0);
  std::vector<std::string> lines;
  for (const auto& e : events.OfKind("log")) lines.push_back(e["msg"].get<std::string>());
  EXPECT_EQ(lines, std::vector<std::string>{"REMOTE: the remote configuration is not a JSON object; ignored"});
  // The default of 3 set above must survive, which shows that the refused document replaced
  // nothing.
  EXPECT_EQ(config.GetLong("skip_after"), 3);
  SetLogToStderr(true);
}

}  // namespace
}  // namespace hs
