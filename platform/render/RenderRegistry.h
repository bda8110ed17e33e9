// Registers the component types of platform/render with the component registry.
#pragma once

namespace hs {

void RegisterRenderComponents();

}  // namespace hs
