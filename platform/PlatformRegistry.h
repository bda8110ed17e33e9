// Registers every component type of the engine layer (physics, rendering, interface, animation,
// audio) with the component registry. Each platform folder owns its Register…Components().
#pragma once

namespace hs {

void RegisterPlatformComponents();

void RegisterPhysicsComponents();
void RegisterRenderComponents();
void RegisterUiComponents();
void RegisterAnimComponents();
void RegisterAudioComponents();
void RegisterInputComponents();
void RegisterOsComponents();
void RegisterServiceBackends();

}  // namespace hs
