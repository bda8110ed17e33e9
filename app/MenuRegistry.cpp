#include "app/GameRegistry.h"

namespace hs {

// Component types of this folder are registered here as they are written.
void RegisterMenuComponents() {}

}  // namespace hs
