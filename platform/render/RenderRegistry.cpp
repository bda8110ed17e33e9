/*
 * Makes the render components, and the enums and burst record their fields use, known to the
 * engine by name, and adds the factory that builds the RenderSystem.
 */
#include "platform/render/RenderRegistry.h"

#include "platform/engine/Registry.h"
#include "platform/engine/Systems.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SoftSpriteRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace hs {

void RegisterRenderComponents() {
  // Repeated calls do nothing, so each name is registered once per process.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterRenderRecords();
  // The numbers must match the enum's values; this one starts at 1, the two below at 0.
  RegisterEnum<CameraClearFlags>({{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
  RegisterEnum<ParticleSimulationSpace>({{"Local", 0}, {"World", 1}});
  RegisterEnum<ParticleShape>({{"Cone", 0}, {"Circle", 1}});
  RegisterStruct<ParticleBurst>([](StructBuilder<ParticleBurst>& b) {
    b.Field("time", &ParticleBurst::time, 0.0, 3600.0);
    b.Field("count", &ParticleBurst::count, 0, 100000);
  });
  ComponentRegistry& r = Registry();
  r.Register<Camera>("Camera");
  r.Register<SpriteRenderer>("SpriteRenderer");
  r.Register<LineRenderer>("LineRenderer");
  r.Register<SoftSpriteRenderer>("SoftSpriteRenderer");
  r.Register<ParticleSystem>("ParticleSystem");
  // The lambda captures nothing and builds for whichever engine it is handed.
  SystemFactories::Add("render", 900, [](Engine& engine) { return std::make_unique<RenderSystem>(engine); });
}

}  // namespace hs
