// Registers the component types of platform/os with the component registry.
#pragma once

namespace hs {

void RegisterOsComponents();

}  // namespace hs
