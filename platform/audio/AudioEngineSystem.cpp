#include "platform/audio/AudioEngineSystem.h"

namespace hs {

AudioEngineSystem::AudioEngineSystem(Engine& engine) {
  AudioConfig config;
  config.backend = engine.config().headless ? AudioBackendKind::Null : AudioBackendKind::Auto;
  config.clipRoot = engine.generatedDataDir() + "/audio";
  config.mixerFile = engine.dataDir() + "/audio/MainMixer.json";
  // Play positions follow the engine's real-time clock: the virtual one in a headless run, so
  // a headless run hears "the same" sounds finish on the same frames every time.
  config.clock = [&engine] { return engine.time().unscaledTime; };
  audio_ = std::make_unique<AudioSystem>(std::move(config));
}

void AudioEngineSystem::Shutdown(Engine&) {
  // Sources left in scenes go quiet; the device closes before the engine tears the scenes down.
  audio_.reset();
}

}  // namespace hs
