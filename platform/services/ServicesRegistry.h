// Registers the component types and the engine system of platform/services (the rewarded clip,
// its debugging panel, the set of outside services each engine owns).
#pragma once

namespace hs {

void RegisterServiceBackends();

}  // namespace hs
