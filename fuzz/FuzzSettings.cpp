// Settings merge: the bytes are a --settings file merged over the shipped data/settings, then
// read the way the physics world, the renderer and the input system read them.
#include "fuzz/FuzzSupport.h"
#include "platform/engine/Settings.h"
#include "platform/physics/PhysicsWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (hs::fuzz::QuietProcess(), true);
  (void)quiet;
  const auto file = hs::fuzz::DataDir() / "override.json";
  hs::fuzz::WriteInput(file, data, size);
  hs::Settings::Load(hs::fuzz::DataDir().string(), file.string());
  (void)hs::PhysicsSettings::FromSettings();
  (void)hs::Settings::GetNumber("display/artCacheMegabytes", 192.0);
  (void)hs::Settings::GetString("display/title");
  (void)hs::Layers::NameToLayer("Blob");
  (void)hs::Layers::GetMask({"Default", "Link"});
  return 0;
}
