// Registers the component types of platform/input with the component registry.
#pragma once

namespace hs {

void RegisterInputComponents();

}  // namespace hs
