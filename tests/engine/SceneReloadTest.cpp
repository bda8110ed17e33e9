// Loading a scene again (a level restarted, the editor's rebuild after an edit): the loader keeps
// what it read of a scene between loads, and whatever changed on disk in between must show in
// the next load, whichever file changed and however it was written.
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/SceneLoader.h"
#include "tests/TempDir.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/TestComponents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

namespace hs::test {
namespace {

namespace fs = std::filesystem;

// A level: one object of the scene's own and an instance of a prefab that holds another.
constexpr const char* kScene =
    R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "id": "a", "count": 3}]},
                    {"prefab": "Outer", "name": "O"}]})";
constexpr const char* kOuter =
    R"({"components": [{"type": "Recorder", "id": "outer", "count": 5}], "children": [{"prefab": "Inner"}]})";
constexpr const char* kInner = R"({"name": "I", "components": [{"type": "Recorder", "id": "inner", "count": 7}]})";

class SceneReloadTest : public ::testing::Test {
 protected:
  SceneReloadTest() : root_("scene-reload") {
    fs::create_directories(root_ / "scenes");
    fs::create_directories(root_ / "prefabs");
    Write("scenes/Level.json", kScene);
    Write("prefabs/Outer.json", kOuter);
    Write("prefabs/Inner.json", kInner);
  }
  ~SceneReloadTest() override { SceneLoader::ClearCache(); }

  EngineConfig Config() const {
    EngineConfig c = FixtureConfig();
    c.dataDir = root_.string();
    return c;
  }
  void Write(const std::string& relative, const std::string& text) const {
    std::ofstream(root_ / relative, std::ios::binary | std::ios::trunc) << text;
  }
  const TempDir& root() const { return root_; }

 private:
  TempDir root_;
};

int CountOf(Engine& engine, const std::string& path) {
  GameObject* o = engine.Find(path);
  Recorder* r = o ? o->GetComponent<Recorder>() : nullptr;
  return r ? r->count : -1;
}

/// Moves a file's time a second on: a later save, whatever the clock's grain.
void Touch(const fs::path& file) { fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1)); }

/// Writes through a new file renamed over the old one, as editors that save safely do.
void ReplaceByRename(const fs::path& file, const std::string& text) {
  const fs::path fresh = file.string() + ".new";
  std::ofstream(fresh, std::ios::binary) << text;
  fs::rename(fresh, file);
}

struct EditCase {
  const char* name;
  /// Changes the data folder between two loads of Level.
  std::function<void(const fs::path& dir)> edit;
  /// Whether the load after the edit succeeds, and then A's, O's and O/I's count.
  bool loads;
  int a, outer, inner;
  /// The tail of the one log line of a failed load.
  const char* error;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

std::string SameSizeScene(int count) {
  std::string s = kScene;
  s.replace(s.find("\"count\": 3"), 10, "\"count\": " + std::to_string(count));
  return s;
}

const EditCase kEdits[] = {
    // Rewritten in place at once: the same size and, on a coarse clock, the same time.
    {"SceneRewrittenSameSize",
     [](const fs::path& d) { std::ofstream(d / "scenes/Level.json", std::ios::trunc) << SameSizeScene(4); }, true, 4,
     5, 7, ""},
    {"SceneReplacedByRename", [](const fs::path& d) { ReplaceByRename(d / "scenes/Level.json", SameSizeScene(6)); },
     true, 6, 5, 7, ""},
    {"PrefabRewrittenSameSize",
     [](const fs::path& d) {
       std::string t = kOuter;
       t.replace(t.find("\"count\": 5"), 10, "\"count\": 8");
       std::ofstream(d / "prefabs/Outer.json", std::ios::trunc) << t;
       Touch(d / "prefabs/Outer.json");
     },
     true, 3, 8, 7, ""},
    {"NestedPrefabReplacedByRename",
     [](const fs::path& d) {
       std::string t = kInner;
       t.replace(t.find("\"count\": 7"), 10, "\"count\": 9");
       ReplaceByRename(d / "prefabs/Inner.json", t);
     },
     true, 3, 5, 9, ""},
    {"NestedPrefabRemoved", [](const fs::path& d) { fs::remove(d / "prefabs/Inner.json"); }, false, -1, -1, -1,
     "no prefab \"Inner\""},
    {"SceneRemoved", [](const fs::path& d) { fs::remove(d / "scenes/Level.json"); }, false, -1, -1, -1,
     "Level.json: file not found"},
    {"SceneMadeMalformed", [](const fs::path& d) { std::ofstream(d / "scenes/Level.json", std::ios::trunc) << "{"; },
     false, -1, -1, -1, "malformed JSON at line 1"},
    {"SceneMadeAFolder",
     [](const fs::path& d) {
       fs::remove(d / "scenes/Level.json");
       fs::create_directory(d / "scenes/Level.json");
     },
     false, -1, -1, -1, "Level.json: is a folder, not a file"},
};

class SceneEditTest : public SceneReloadTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(SceneEditTest, TheLoadAfterAnEditSeesIt) {
  const EditCase& c = GetParam();
  Engine engine(Config());
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Level", LoadSceneMode::Single));
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Level", LoadSceneMode::Single));
  EXPECT_EQ(CountOf(engine, "O/I"), 7);
  c.edit(root().path());
  EventRecorder events;
  EXPECT_EQ(engine.scenes().LoadSceneNow("Level", LoadSceneMode::Single), c.loads);
  if (c.loads) {
    EXPECT_EQ(CountOf(engine, "A"), c.a);
    EXPECT_EQ(CountOf(engine, "O"), c.outer);
    EXPECT_EQ(CountOf(engine, "O/I"), c.inner);
    EXPECT_TRUE(events.OfKind("log").empty());
  } else {
    auto logs = events.OfKind("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0]["msg"].get<std::string>().find(c.error), std::string::npos) << logs[0]["msg"];
  }
  // And the scene read ahead on a worker, as the preloader does, says the same.
  SceneLoader::PrepareScene(engine, "Level");
  EXPECT_EQ(engine.scenes().LoadSceneNow("Level", LoadSceneMode::Single), c.loads);
  if (c.loads) {
    EXPECT_EQ(CountOf(engine, "O/I"), c.inner);
  }
}

INSTANTIATE_TEST_SUITE_P(Edits, SceneEditTest, ::testing::ValuesIn(kEdits),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SceneReloadTest, ALoadAfterAFailedOneReadsTheMendedFile) {
  Engine engine(Config());
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Level", LoadSceneMode::Single));
  const std::string broken = R"({"objects": [{"components": [{"type": "Recorder", "count": "three"}]}]})";
  Write("scenes/Level.json", broken);
  for (int i = 0; i < 2; ++i) {
    // The same refusal each time, not a kept scene from before the break nor silence.
    EventRecorder events;
    EXPECT_FALSE(engine.scenes().LoadSceneNow("Level", LoadSceneMode::Single));
    auto logs = events.OfKind("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0]["msg"].get<std::string>().find("/objects/0/components/0/count: expected a number"),
              std::string::npos);
  }
  Write("scenes/Level.json", kScene);
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Level", LoadSceneMode::Single));
  EXPECT_EQ(CountOf(engine, "O/I"), 7);
}

TEST_F(SceneReloadTest, EachLoadBuildsFreshObjectsWithTheSameCalls) {
  Engine engine(Config());
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Level", LoadSceneMode::Single));
  GameObject* first = engine.Find("O");
  Recorder* r = first->GetComponent<Recorder>();
  r->count = 99;  // the game changes its objects as it plays; the next load starts from the file
  // The old level goes (roots from the last), then the new one comes, as on the first load.
  const std::vector<std::string> expected = {
      "outer:OnDisable", "inner:OnDisable", "outer:OnDestroy", "inner:OnDestroy", "a:OnDisable",    "a:OnDestroy",
      "a:Awake",         "a:OnEnable",      "outer:Awake",     "outer:OnEnable",  "inner:Awake",    "inner:OnEnable"};
  for (int i = 0; i < 3; ++i) {
    CallLog().clear();
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Level", LoadSceneMode::Single));
    EXPECT_EQ(CallLog(), expected) << "load " << i;
    EXPECT_EQ(CountOf(engine, "O"), 5);
  }
  std::string error;
  const auto read = SceneLoader::ReadScene(engine, "Level", &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ((*read)["objects"][1]["components"][0]["count"], 5);
}

TEST_F(SceneReloadTest, EnginesOnDifferentDataFoldersEachReadTheirOwn) {
  TempDir other("scene-reload-other");
  fs::create_directories(other / "scenes");
  std::ofstream(other / "scenes/Level.json") << R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "count": 11}]}]})";
  EngineConfig otherConfig = FixtureConfig();
  otherConfig.dataDir = other.string();
  Engine mine(Config());
  Engine theirs(otherConfig);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(mine.scenes().LoadSceneNow("Level", LoadSceneMode::Single));
    ASSERT_TRUE(theirs.scenes().LoadSceneNow("Level", LoadSceneMode::Single));
    EXPECT_EQ(CountOf(mine, "A"), 3);
    EXPECT_EQ(CountOf(theirs, "A"), 11);
    EXPECT_NE(mine.Find("O"), nullptr);
    EXPECT_EQ(theirs.Find("O"), nullptr);
  }
}

TEST_F(SceneReloadTest, APrefabInstantiatedInPlaySeesItsFileChange) {
  Engine engine(Config());
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Level", LoadSceneMode::Single));
  std::string t = kInner;
  t.replace(t.find("\"count\": 7"), 10, "\"count\": 2");
  Write("prefabs/Inner.json", t);
  Touch(root() / "prefabs/Inner.json");
  GameObject* made = SceneLoader::InstantiatePrefab(engine, "Inner", {0, 0}, 0.0f, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetComponent<Recorder>()->count, 2);
}

// --- reading data files -------------------------------------------------------------------------

struct TextFileCase {
  const char* name;
  /// Makes the file (or what stands in its place) in `dir`; returns the path to read.
  std::function<std::string(const fs::path& dir)> make;
  size_t maxBytes;
  bool reads;
  std::string content;  // when it reads
  const char* error;    // when it does not
};

void PrintTo(const TextFileCase& c, std::ostream* os) { *os << c.name; }

std::string WriteFile(const fs::path& dir, const std::string& text) {
  const std::string p = (dir / "f.json").string();
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

const TextFileCase kTextFiles[] = {
    {"Plain", [](const fs::path& d) { return WriteFile(d, "{\"a\": 1}\n"); }, 1024, true, "{\"a\": 1}\n", ""},
    {"Empty", [](const fs::path& d) { return WriteFile(d, ""); }, 1024, true, "", ""},
    {"WithZeroBytes", [](const fs::path& d) { return WriteFile(d, std::string("a\0b", 3)); }, 1024, true,
     std::string("a\0b", 3), ""},
    {"ExactlyTheLimit", [](const fs::path& d) { return WriteFile(d, std::string(64, 'x')); }, 64, true,
     std::string(64, 'x'), ""},
    {"LargerThanAReadAtOnce", [](const fs::path& d) { return WriteFile(d, std::string(300000, 'y')); }, 1 << 20,
     true, std::string(300000, 'y'), ""},
    {"OverTheLimit", [](const fs::path& d) { return WriteFile(d, std::string(65, 'x')); }, 64, false, "",
     "is larger than"},
    {"Missing", [](const fs::path& d) { return (d / "none.json").string(); }, 1024, false, "", "file not found"},
    {"UnderAFile", [](const fs::path& d) { return WriteFile(d, "x") + "/g.json"; }, 1024, false, "",
     "file not found"},
    {"Folder", [](const fs::path& d) { return d.string(); }, 1024, false, "", "is a folder, not a file"},
    {"Pipe",
     [](const fs::path& d) {
       const std::string p = (d / "pipe").string();
       EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
       return p;
     },
     1024, false, "", "is not a plain file"},
};

class TextFileTest : public ::testing::TestWithParam<TextFileCase> {};

TEST_P(TextFileTest, ReadsPlainFilesWholeAndRefusesTheRest) {
  const TextFileCase& c = GetParam();
  TempDir dir("text-file");
  const std::string path = c.make(dir.path());
  std::string out = "left over";
  std::string error;
  JsonLimits limits;
  limits.maxBytes = c.maxBytes;
  EXPECT_EQ(ReadTextFile(path, out, &error, limits), c.reads) << error;
  if (c.reads) {
    EXPECT_EQ(out, c.content);
  } else {
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(out, "left over") << "a refused file leaves the output alone";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, TextFileTest, ::testing::ValuesIn(kTextFiles),
                         [](const auto& p) { return std::string(p.param.name); });

struct NumberCase {
  const char* json;
  double lo, hi;
  bool wholeOnly;  ///< read with JsonToInteger
  bool accepted;
  double value;           ///< when accepted
  const char* expected;   ///< the refusal's wording
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.json << (c.wholeOnly ? " (whole)" : ""); }

const NumberCase kNumbers[] = {
    {"2.5", 0, 3, false, true, 2.5, ""},
    {"3.5", 0, 3, false, false, 0, "expected a number from 0 to 3"},
    {"\"2\"", 0, 3, false, false, 0, "expected a number from 0 to 3"},
    {"null", -1, 1, false, false, 0, "expected a number from -1 to 1"},
    {"7", 0, 31, true, true, 7, ""},
    {"7.0", 0, 31, true, true, 7, ""},
    {"-1", 0, 31, true, false, 0, "expected a whole number from 0 to 31"},
    {"18446744073709551615", 0, 31, true, false, 0, "expected a whole number from 0 to 31"},
    {"5", 6, 9, true, false, 0, "expected a whole number from 6 to 9"},
    {"1.5", 0, 31, true, false, 0, "expected a whole number from 0 to 31"},
    {"true", 0, 31, true, false, 0, "expected a whole number from 0 to 31"},
};

class NumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTest, AcceptsInRangeAndWordsEachRefusal) {
  const NumberCase& c = GetParam();
  const nlohmann::json j = nlohmann::json::parse(c.json);
  // Read after an accepted number, so a refusal cannot pass on what an earlier read left.
  std::string expected;
  double d = 0;
  long long n = 0;
  ASSERT_TRUE(JsonToNumber(nlohmann::json(1), 0, 2, d, expected));
  ASSERT_TRUE(JsonToInteger(nlohmann::json(1), 0, 2, n, expected));
  expected.clear();
  d = -100;
  n = -100;
  const bool ok = c.wholeOnly ? JsonToInteger(j, static_cast<long long>(c.lo), static_cast<long long>(c.hi), n, expected)
                              : JsonToNumber(j, c.lo, c.hi, d, expected);
  EXPECT_EQ(ok, c.accepted);
  if (ok) {
    EXPECT_EQ(c.wholeOnly ? static_cast<double>(n) : d, c.value);
  } else {
    EXPECT_EQ(expected, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Numbers, NumberTest, ::testing::ValuesIn(kNumbers));

}  // namespace
}  // namespace hs::test
