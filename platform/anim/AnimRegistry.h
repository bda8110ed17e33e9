// Registers the component types of platform/anim with the component registry.
#pragma once

namespace hs {

void RegisterAnimComponents();

}  // namespace hs
