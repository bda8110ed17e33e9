#include "platform/PlatformRegistry.h"

namespace hs {

// Component types of this folder are registered here as they are written.
void RegisterPhysicsComponents() {}

}  // namespace hs
