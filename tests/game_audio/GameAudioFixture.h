// A real engine, the null audio back end on the engine's clock, the generated clip library and
// an in-memory preference store: the sound manager as the game runs it, without a sound card.
#pragma once

#include "audio/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/storage/PrefStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace hs::test {

class GameAudioTest : public ::testing::Test {
 protected:
  GameAudioTest();
  ~GameAudioTest() override;

  /// Creates the engine and its audio (again, for a "restart"), keeping the preference store.
  void StartGame();
  void StopGame();
  /// Instantiates the SoundManager prefab and runs the first frame (its Start).
  SoundManager* SpawnManager();
  void Frames(int n) { engine_->RunFrames(n); }

  AudioSource* SourceOf(SoundCell* cell) const { return cell ? cell->GetComponent<AudioSource>() : nullptr; }
  float MixerDb(const char* parameter) const;

  MemoryPrefStore store_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<AudioSystem> audio_;
  Scene* level_ = nullptr;
};

}  // namespace hs::test
