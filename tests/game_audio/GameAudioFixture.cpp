/*
 * Builds and tears down a game with sound for one test. The constructor registers the components
 * and installs the preference store before StartGame makes the engine, the audio and the level.
 * Calling StopGame and then StartGame acts as a restart, because neither touches store_.
 */
#include "tests/game_audio/GameAudioFixture.h"

#include "app/GameRegistry.h"
#include "platform/PlatformRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/DataPaths.h"

namespace hs::test {

GameAudioTest::GameAudioTest() {
  RegisterPlatformComponents();
  RegisterGameAudioComponents();
  Prefs::Install(&store_);
  StartGame();
}

GameAudioTest::~GameAudioTest() {
  StopGame();
  Prefs::Install(nullptr);
}

void GameAudioTest::StartGame() {
  EngineConfig config;
  config.dataDir = hs::GameDataPaths().data.string();
  config.loadSettings = false;
  config.virtualFrameSeconds = 1.0 / 60.0;
  engine_ = std::make_unique<Engine>(config);
  AudioConfig audio;
  audio.backend = AudioBackendKind::Null;
  audio.clipRoot = hs::GameDataPaths().generated.string() + "/audio";
  audio.mixerFile = hs::GameDataPaths().data.string() + "/audio/MainMixer.json";
  audio.clock = [this] { return engine_->time().unscaledTime; };
  audio_ = std::make_unique<AudioSystem>(audio);
  level_ = engine_->scenes().CreateScene("Level_1_1");
  engine_->scenes().SetActiveScene(level_);
}

void GameAudioTest::StopGame() {
  // The audio clock reads through engine_, so the audio must go before the engine. level_ belongs
  // to the engine and would dangle.
  audio_.reset();
  engine_.reset();
  level_ = nullptr;
}

SoundManager* GameAudioTest::SpawnManager() {
  GameObject* object = engine_->InstantiatePrefab("SoundManager", Vec2());
  EXPECT_NE(object, nullptr);
  Frames(1);
  return SoundManager::instance.get();
}

float GameAudioTest::MixerDb(const char* parameter) const {
  // No expected level is near 999, so a failed lookup cannot pass for one.
  float db = 999.0f;
  EXPECT_TRUE(audio_->mixer().GetFloat(parameter, db)) << parameter;
  return db;
}

}  // namespace hs::test
