// The audio system as one of the engine's subsystems: created with the engine from its
// configuration (the null back end when headless, a real device otherwise), with clips and the
// mixer layout from the engine's data folder and the engine's real-time clock for play positions.
#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

#include <memory>

namespace hs {

class AudioEngineSystem final : public EngineSystem {
 public:
  explicit AudioEngineSystem(Engine& engine);
  AudioSystem& audio() { return *audio_; }
  void Shutdown(Engine& engine) override;

 private:
  std::unique_ptr<AudioSystem> audio_;
};

}  // namespace hs
