// Replays: the bytes are a --replay file, read and played for a few frames.
#include "fuzz/FuzzSupport.h"
#include "platform/engine/Engine.h"
#include "platform/input/ReplayPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static hs::Engine* engine = [] {
    hs::fuzz::QuietProcess();
    hs::EngineConfig config;
    config.dataDir = hs::fuzz::DataDir().string();
    config.drawNothing = true;
    return new hs::Engine(config);
  }();
  const auto file = hs::fuzz::DataDir() / "replay.json";
  hs::fuzz::WriteInput(file, data, size);
  auto player = hs::ReplayPlayer::Load(file.string());
  if (!player) return 0;
  for (int frame = 0; frame < 3; ++frame) player->Update(*engine);
  return 0;
}
