// Sound emitters, and the clip names the game asks for against the generated library.
#include "audio/SoundPlay.h"

#include "platform/engine/EventLog.h"
#include "tests/game_audio/GameAudioFixture.h"
#include "platform/engine/DataPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace hs::test {
namespace {

using SoundPlayTest = GameAudioTest;

// Checks what sound emitters ask to have played, and that the names they may ask for are in the
// library. Some tests build emitters on the fixture's engine and read the "sound" events that an
// EventRecorder caught; others look names up through the manager from SpawnManager, taken from a
// fixed table or gathered from the JSON game data. MakeEmitter switches its object off before
// adding the component and on again once the fields are set, so activation finds the name and both
// flags in place. Set on a live object, they could come too late for a start-up sound.
SoundPlay* MakeEmitter(Engine& engine, const std::string& soundName, bool playOnAwake, bool loop) {
  GameObject* o = engine.CreateObject("Emitter");
  o->SetActive(false);
  auto* e = o->AddComponent<SoundPlay>();
  e->soundName = soundName;
  e->playOnAwake = playOnAwake;
  e->loop = loop;
  o->SetActive(true);
  return e;
}

TEST_F(SoundPlayTest, StartUpSoundAndPlaySound) {
  SoundManager* sm = SpawnManager();
  EventRecorder events;
  MakeEmitter(*engine_, "wind", true, true);
  MakeEmitter(*engine_, "", true, true);  // nothing to play
  MakeEmitter(*engine_, "star", false, false);
  Frames(1);
  auto sounds = events.OfKind("sound");
  // Three emitters but one event: the second has no name and the third has playOnAwake off. A
  // wrong count must stop the test, since the next lines index the list.
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["clip"], "wind");
  EXPECT_EQ(sounds[0]["loop"], true);
  EXPECT_EQ(sounds[0]["channel"], "First");

  // Loop is on here although playOnAwake is off, so the loop check below fails if PlaySound hands
  // the emitter's flag on.
  SoundPlay* own = MakeEmitter(*engine_, "portal", false, true);
  events.Clear();
  own->PlaySound("");
  own->PlaySound("pop_1");
  sounds = events.OfKind("sound");
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0]["clip"], "portal") << "an empty name plays the emitter's own sound";
  EXPECT_EQ(sounds[0]["loop"], false) << "only the start-up sound loops";
  EXPECT_EQ(sounds[1]["clip"], "pop_1");
  EXPECT_FLOAT_EQ(sounds[1]["volume"].get<float>(), 1.0f);

  // Emitters play even while effects are muted; the mixer silences them.
  sm->MuteSFX();
  events.Clear();
  own->PlaySound("pop_2");
  EXPECT_EQ(events.OfKind("sound").size(), 1u);
}

TEST_F(SoundPlayTest, RandomVariantBands) {
  struct Band {
    int from, to, rnd, rnd2;
  };
  // The bands cover 0 to 99 without a gap, and a new one starts wherever either mapping changes.
  // Draw 40, for example, gives 2 from RndVariant and 3 from Rnd2Variant. The second mapping has
  // no 2 at all, and reaches 6 from two separate bands.
  const Band bands[] = {{0, 15, 1, 1},  {16, 33, 1, 6}, {34, 45, 2, 3}, {46, 60, 2, 4},
                        {61, 66, 2, 5}, {67, 75, 3, 5}, {76, 99, 3, 6}};
  for (const Band& b : bands) {
    for (int r = b.from; r <= b.to; ++r) {
      EXPECT_EQ(SoundPlay::RndVariant(r), b.rnd) << r;
      EXPECT_EQ(SoundPlay::Rnd2Variant(r), b.rnd2) << r;
    }
  }
}

TEST_F(SoundPlayTest, RandomPlaysRequestNumberedVariants) {
  SpawnManager();
  SoundPlay* e = MakeEmitter(*engine_, "", false, false);
  EventRecorder events;
  // Thirty draws must hit both existing variants at least once; the set below drops repeats, so
  // order and counts do not matter.
  for (int i = 0; i < 30; ++i) e->PlaySoundRnd("sound_cut_");
  std::set<std::string> seen;
  for (const auto& s : events.OfKind("sound")) seen.insert(s["clip"].get<std::string>());
  // "sound_cut_3" is not in the library: that draw plays nothing, the others play.
  EXPECT_EQ(seen, (std::set<std::string>{"sound_cut_1", "sound_cut_2"}));
}

// Every clip name that the game's code asks for, by the Part of the game that asks.
const char* const kRequestedClips[] = {
    "button_1",    "button_2",    "MoveOut",     "collect_flower", "collect_super_flower",
    "star",        "super_star",  "ui_award",    "sound_cut_1",    "sound_cut_2",
    "portal",      "pop_1",       "pop_2",       "sound_love_1",   "sound_love_2",
    "rain",        "wind",        "menuMusic",   "music",          "stage1music",
    "stage2music", "stage3music", "stage4music", "stage5music",
};

TEST_F(SoundPlayTest, EveryClipTheGameRequestsIsInTheLibrary) {
  SoundManager* sm = SpawnManager();
  for (const char* name : kRequestedClips) {
    auto clip = sm->GetClip(name);
    // Fatal on null, because the next line reads the length through the pointer.
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->length(), 0.05) << name;
  }
  // "star" is in the table above, so case alone makes this lookup fail.
  EXPECT_EQ(sm->GetClip("Star"), nullptr) << "names match exactly";
}

// Names that scene data and animation events hand to emitters must exist too.
void CollectEmitterClips(const nlohmann::json& j, std::set<std::string>& out, std::set<std::string>& bases) {
  if (j.is_object()) {
    if (j.value("type", "") == "SoundPlay" && j.contains("soundName") && j["soundName"].is_string() &&
        !j["soundName"].get<std::string>().empty()) {
      out.insert(j["soundName"].get<std::string>());
    }
    // The call's name may sit under "method" or "function", and its argument under "arg" or
    // "argument"; the first of each pair wins. With neither argument key the value is a JSON null,
    // which the string test below drops.
    const std::string method = j.value("method", j.value("function", ""));
    const nlohmann::json arg = j.contains("arg") ? j["arg"] : j.value("argument", nlohmann::json());
    if (arg.is_string() && !arg.get<std::string>().empty()) {
      if (method == "PlaySound") out.insert(arg.get<std::string>());
      // The method is kept in front of the base name because the two calls draw from different
      // variant numbers.
      if (method == "PlaySoundRnd" || method == "PlaySoundRnd2")
        bases.insert(method + ":" + arg.get<std::string>());
    }
    // Descends even when this object matched, so emitters nested at any depth are found.
    for (const auto& [key, value] : j.items()) CollectEmitterClips(value, out, bases);
  } else if (j.is_array()) {
    for (const auto& value : j) CollectEmitterClips(value, out, bases);
  }
}

TEST_F(SoundPlayTest, EveryClipThatSceneDataNamesIsInTheLibrary) {
  SoundManager* sm = SpawnManager();
  std::set<std::string> clips, bases;
  for (const char* folder : {"scenes", "prefabs", "anim"}) {
    const std::filesystem::path dir = hs::GameDataPaths().data / folder;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      // With exceptions turned off, bad JSON comes back as a discarded value, and the assertion
      // can name the broken file.
      const auto doc = nlohmann::json::parse(in, nullptr, false);
      ASSERT_FALSE(doc.is_discarded()) << entry.path();
      CollectEmitterClips(doc, clips, bases);
    }
  }
  for (const std::string& name : clips) EXPECT_NE(sm->GetClip(name), nullptr) << name;
  for (const std::string& entry : bases) {
    const std::string method = entry.substr(0, entry.find(':'));
    const std::string base = entry.substr(entry.find(':') + 1);
    // These are the numbers the two mappings can yield, so they must change together with the
    // bands in RandomVariantBands.
    const std::vector<int> variants =
        method == "PlaySoundRnd" ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 3, 4, 5, 6};
    // Stricter than play, where a missing variant is just silent: "PlaySoundRnd:x_" needs x_1, x_2
    // and x_3 all present.
    for (const int v : variants) EXPECT_NE(sm->GetClip(base + std::to_string(v)), nullptr) << entry << v;
  }
}

}  // namespace
}  // namespace hs::test
