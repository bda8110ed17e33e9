#include "platform/PlatformRegistry.h"

namespace hs {

// Component types and systems of this folder are registered here as they are written.
void RegisterInputComponents() {}

}  // namespace hs
