// Registers the component types of platform/physics with the component registry.
#pragma once

namespace hs {

void RegisterPhysicsComponents();

}  // namespace hs
