// Registers the component types of platform/ui with the component registry.
#pragma once

namespace hs {

void RegisterUiComponents();

}  // namespace hs
