// Scene loading: fields and references, prefab overrides, load and unload timing, persistence,
// templates and loader errors.
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/SceneLoader.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/TestComponents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace hs::test {
namespace {

// Loads fixture scenes and prefabs through a real engine and checks the objects built, the order
// of their callbacks, the frame in which a load or unload finishes and the log line of a refused
// file. LoadSceneNow has finished when it returns, LoadScene finishes in the next Tick and
// LoadSceneAsync needs two, so the timing tests check before and after each Tick. Recorder
// components note their callbacks in the log that CallLog returns, and SetUp empties it so that a
// test starts without the calls of an earlier one. Tests that need a faulty scene write it into
// the fixture folder and remove it at the end.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { CallLog().clear(); }
  Engine engine{FixtureConfig()};
};

// Searches the loaded scenes in order and stops at the first that has the path, even if the object
// there has no Recorder. The result is null both then and when no scene has the path, so callers
// check it before use.
Recorder* RecorderOf(Engine& e, const std::string& path) {
  for (Scene* s : e.scenes().LoadedScenes()) {
    if (GameObject* o = s->Find(path)) return o->GetComponent<Recorder>();
  }
  return nullptr;
}

TEST_F(SceneTest, FieldsAndReferencesAreRead) {
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Basic"));
  Recorder* a = RecorderOf(engine, "A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count, 3);
  EXPECT_TRUE(a->flag);
  EXPECT_EQ(a->offset, Vec2(0.5f, -0.5f));
  // The alpha is a byte scaled to the range 0 to 1: 128 of 255 is about 0.502, compared with a
  // tolerance because of float rounding.
  EXPECT_NEAR(a->tint.a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(a->names, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(a->mode, RecorderMode::Busy);
  ASSERT_TRUE(a->target);
  EXPECT_EQ(a->target->name(), "C") << "references reach inactive objects";
  ASSERT_TRUE(a->other);
  EXPECT_EQ(a->other->id, "B");
  // The field holds the prefab's name, not an object; TemplatesInstantiateFreshCopies makes an
  // instance from it.
  EXPECT_EQ(a->spawn.prefab, "Pair");
  a->Fire();
  EXPECT_EQ(a->other->count, 7) << "the action list called SetCount(7) on A/B";
  GameObject* b = engine.Find("A/B");
  EXPECT_NEAR(b->position().x, 2.0f, 1e-5);
  EXPECT_EQ(b->lossyScale(), Vec2(2, 2));
}

TEST_F(SceneTest, PrefabInstanceOverridesFieldsAndChildrenByName) {
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Basic"));
  GameObject* p = engine.Find("P");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->tag(), "Pairs");
  Recorder* pr = p->GetComponent<Recorder>();
  EXPECT_EQ(pr->id, "pair") << "fields the instance does not override keep the prefab's value";
  EXPECT_EQ(pr->speed, 9.0f);
  ASSERT_TRUE(pr->target);
  // Compares object identity, because a match by name alone would also accept a Right that belongs
  // to another instance of the prefab.
  EXPECT_EQ(pr->target.get(), p->Find("Right")) << "prefab references resolve inside the instance";
  EXPECT_NEAR(p->Find("Left")->position().x, 2.0f, 1e-5);
  EXPECT_NEAR(p->Find("Right")->position().x, 6.0f, 1e-5);
  ASSERT_NE(p->Find("Extra"), nullptr);
  EXPECT_EQ(p->Find("Right")->GetComponent<Recorder>()->other.get(), pr) << "\".\" is the instance root";
}

TEST_F(SceneTest, AwakeRunsAfterEveryReferenceIsResolved) {
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Basic"));
  // C is inactive: no callbacks; every other Recorder awakes and enables, parents first.
  const std::vector<std::string> expected = {"A:Awake",    "A:OnEnable",     "B:Awake",    "B:OnEnable",
                                             "pair:Awake", "pair:OnEnable",  "left:Awake", "left:OnEnable",
                                             "right:Awake", "right:OnEnable", "extra:Awake", "extra:OnEnable"};
  // Each object gets its Awake and OnEnable together before the next object's Awake, and children
  // follow their parent in order. The whole log is compared, so one extra callback, such as one
  // from C, fails the test.
  EXPECT_EQ(CallLog(), expected);
}

TEST_F(SceneTest, AdditiveLoadCompletesAtTheEndOfTheFrame) {
  // Has to exist before the Tick below, as the scene_loaded event is sent during that frame.
  EventRecorder events;
  auto op = engine.scenes().LoadScene("Second", LoadSceneMode::Additive);
  // LoadScene only queues the load, so neither the scene nor the operation may report completion
  // until a frame has run.
  EXPECT_FALSE(engine.scenes().IsLoaded("Second"));
  EXPECT_FALSE(op->isDone());
  engine.Tick();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(engine.scenes().IsLoaded("Second"));
  ASSERT_EQ(events.OfKind("scene_loaded").size(), 1u);
  EXPECT_EQ(events.OfKind("scene_loaded")[0]["scene"], "Second");
}

TEST_F(SceneTest, AsyncLoadAndUnloadArePolled) {
  auto load = engine.scenes().LoadSceneAsync("Second");
  engine.Tick();
  EXPECT_FALSE(load->isDone()) << "an asynchronous load takes more than one frame";
  engine.Tick();
  EXPECT_TRUE(load->isDone());
  ASSERT_TRUE(engine.scenes().IsLoaded("Second"));
  // A Ref turns false once its object is destroyed, so it can be tested after the unload, where a
  // raw pointer would dangle.
  Ref<GameObject> s = engine.Find("S");
  // The unload goes in three stages: the scene stops counting as loaded at once, its objects go in
  // the first Tick, and the operation reports done in the second.
  auto unload = engine.scenes().UnloadSceneAsync("Second");
  ASSERT_NE(unload, nullptr);
  EXPECT_FALSE(engine.scenes().IsLoaded("Second"));
  EXPECT_TRUE(s);
  engine.Tick();
  EXPECT_FALSE(s) << "objects go at the end of the frame";
  EXPECT_FALSE(unload->isDone());
  engine.Tick();
  EXPECT_TRUE(unload->isDone());
  // With the scene already gone there is nothing to unload, and the caller gets null instead of an
  // operation, so callers must check before polling.
  EXPECT_EQ(engine.scenes().UnloadSceneAsync("Second"), nullptr);
}

TEST_F(SceneTest, PersistentObjectsSurviveUnloadAndSingleLoads) {
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Basic"));
  GameObject* keeper = engine.Find("A");
  // Takes A, and B beneath it, out of the fate of Basic, so the single load below removes the rest
  // of that scene and leaves these two.
  engine.scenes().DontDestroyOnLoad(keeper);
  engine.scenes().LoadScene("Second", LoadSceneMode::Single);
  engine.Tick();
  EXPECT_FALSE(engine.scenes().IsLoaded("Basic"));
  // The same pointer as before the load shows that the object itself survived and was not rebuilt.
  EXPECT_EQ(engine.Find("A"), keeper);
  EXPECT_EQ(engine.Find("A/B")->name(), "B");
  EXPECT_EQ(engine.Find("P"), nullptr);
  EXPECT_EQ(engine.scenes().GetActiveScene()->name(), "Second");
}

TEST_F(SceneTest, TemplatesInstantiateFreshCopies) {
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Basic"));
  Recorder* a = RecorderOf(engine, "A");
  CallLog().clear();
  GameObject* copy = engine.Instantiate(a->spawn, {10, 20}, 0.0f);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->position(), Vec2(10, 20));
  // Basic already holds an instance of Pair, so this checks that the copy's reference leads to its
  // own Right and not to that of P.
  EXPECT_EQ(copy->GetComponent<Recorder>()->target.get(), copy->Find("Right"));
  // Here the template is a live object, not a prefab name. The clone takes over field values and
  // children, and its name gets the suffix "(Clone)".
  GameObject* clone = engine.Instantiate(engine.Find("A"), {0, 0}, 0.0f);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->name(), "A(Clone)");
  EXPECT_EQ(clone->GetComponent<Recorder>()->count, 3);
  EXPECT_NE(clone->Find("B"), nullptr);
}

struct BadFile {
  const char* label;
  const char* text;
  const char* expected;  // the tail of the one log line
};

TEST_F(SceneTest, MalformedFilesFailWithOneLineNamingFileAndPath) {
  const BadFile cases[] = {
      {"wrong field type",
       R"({"objects": [{}, {}, {}, {"components": [{"type": "Recorder", "speed": "fast"}]}]})",
       "/objects/3/components/0/speed: expected a number"},
      {"broken JSON", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}", "malformed JSON at line 2"},
      {"no objects array", R"({"things": []})", "expected an object with an \"objects\" array"},
      {"unknown component", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
       "/objects/0/components/0/type: unknown component type \"Nope\""},
      {"bad position", R"({"objects": [{"position": [1]}]})", "/objects/0/position: expected [x, y] or [x, y, z]"},
      {"missing prefab", R"({"objects": [{"prefab": "Ghost"}]})", "/objects/0: no prefab \"Ghost\""},
      {"bad colour", R"({"objects": [{"components": [{"type": "Recorder", "tint": "#12"}]}]})",
       "/objects/0/components/0/tint: expected a colour"},
      {"unknown enum", R"({"objects": [{"components": [{"type": "Recorder", "mode": "Wild"}]}]})",
       "/objects/0/components/0/mode: unknown value \"Wild\""},
      {"fractional integer", R"({"objects": [{"components": [{"type": "Recorder", "count": 1.5}]}]})",
       "/objects/0/components/0/count: expected a whole number"},
      {"override in child", R"({"objects": [{"prefab": "Pair", "children": [{"name": "Left", "components": [{"type": "Recorder", "flag": 3.5}]}]}]})",
       "/objects/0/children/0/components/0/flag: expected a boolean"},
  };
  const std::string dir = FixtureData() + "/scenes";
  for (const auto& c : cases) {
    // Every case uses the same file name, so the loader must also notice that the text differs
    // from the case before.
    const std::string path = dir + "/Bad_Case.json";
    {
      // The inner block closes the stream, which puts the text on disk before the loader opens the
      // file.
      std::ofstream out(path);
      out << c.text;
    }
    // Keeps the line logged by the plain load. That round must come first, because the round with
    // the read ahead compares its own line with this one.
    std::string first;
    // Read at the load, then read ahead on a worker first: the load says the same either way.
    for (bool ahead : {false, true}) {
      if (ahead) SceneLoader::PrepareScene(engine, "Bad_Case");
      // Created anew in each round and after the read ahead, so the single line expected below
      // belongs to this load.
      EventRecorder events;
      EXPECT_FALSE(engine.scenes().LoadSceneNow("Bad_Case")) << c.label;
      auto logs = events.OfKind("log");
      ASSERT_EQ(logs.size(), 1u) << c.label;
      const std::string line = logs[0]["msg"];
      // Searching backwards from position 0 can match only at the start, so this is a test for the
      // prefix.
      EXPECT_EQ(line.rfind("SCENE: ", 0), 0u) << line;
      EXPECT_NE(line.find("Bad_Case.json: "), std::string::npos) << line;
      EXPECT_NE(line.find(c.expected), std::string::npos) << c.label << ": " << line;
      EXPECT_FALSE(engine.scenes().IsLoaded("Bad_Case"));
      if (ahead) {
        EXPECT_EQ(line, first) << c.label;
      }
      first = line;
    }
    // The folder is shared with the other fixtures, so the faulty scene must not stay behind.
    std::filesystem::remove(path);
  }
  EXPECT_FALSE(engine.scenes().LoadSceneNow("No_Such_Scene"));
  EXPECT_FALSE(engine.scenes().LoadSceneNow("../etc/passwd")) << "scene names never reach outside data/";
}

TEST_F(SceneTest, ASceneReadAheadLoadsAsOneReadAtTheLoad) {
  std::string error;
  const auto fresh = SceneLoader::ReadScene(engine, "Basic", &error);
  ASSERT_TRUE(fresh) << error;
  // Drops what the first read left in the cache; otherwise the read ahead could be served from it
  // and the comparison would prove little.
  SceneLoader::ClearCache();
  SceneLoader::PrepareScene(engine, "Basic");
  SceneLoader::PrepareScene(engine, "Basic");  // asked twice, read once
  const auto ahead = SceneLoader::ReadScene(engine, "Basic", &error);
  ASSERT_TRUE(ahead) << error;
  // Compares the contents, not the pointers: the two reads may be separate documents but must say
  // the same.
  EXPECT_EQ(*ahead, *fresh);
  // The read ahead is taken once; the load after it builds the scene whole, with its prefabs.
  SceneLoader::PrepareScene(engine, "Basic");
  ASSERT_TRUE(engine.scenes().LoadSceneNow("Basic"));
  Recorder* a = RecorderOf(engine, "A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count, 3);
  EXPECT_NE(engine.Find("A/B"), nullptr);
  // Prefabs the worker expanded serve later instances as those the load expands itself do.
  GameObject* pair = SceneLoader::InstantiatePrefab(engine, "Pair", {1, 2}, 0.0f, nullptr);
  ASSERT_NE(pair, nullptr);
  EXPECT_NE(pair->Find("Left"), nullptr);
}

TEST_F(SceneTest, MissingReferenceLogsAndTheSceneStillLoads) {
  const std::string path = FixtureData() + "/scenes/Dangling.json";
  {
    std::ofstream out(path);
    out << R"({"objects": [{"name": "X", "components": [{"type": "Recorder", "target": "Nowhere"}]}]})";
  }
  EventRecorder events;
  // A reference to an object that does not exist costs one log line and the load still succeeds,
  // whereas a missing prefab, as in the table of malformed files, makes the load fail.
  EXPECT_TRUE(engine.scenes().LoadSceneNow("Dangling"));
  auto logs = events.OfKind("log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0]["msg"].get<std::string>().find("/objects/0/components/0/target: no object \"Nowhere\""),
            std::string::npos);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace hs::test
