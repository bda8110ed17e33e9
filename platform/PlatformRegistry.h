// Registers every component type of the engine layer (physics, rendering, interface, animation,
// audio, input, the OS, the outside services' back ends) with the component registry. Each
// platform folder declares and owns its Register…(); this header gathers them for the callers
// that want all.
#pragma once

#include "platform/anim/AnimRegistry.h"
#include "platform/audio/AudioRegistry.h"
#include "platform/input/InputRegistry.h"
#include "platform/os/OsRegistry.h"
#include "platform/physics/PhysicsRegistry.h"
#include "platform/render/RenderRegistry.h"
#include "platform/services/ServicesRegistry.h"
#include "platform/ui/UiRegistry.h"

namespace hs {

/// Every platform folder's types; safe to call more than once.
void RegisterPlatformComponents();

}  // namespace hs
