#include "platform/os/OsRegistry.h"

namespace hs {

// The operating-system facilities (Screen, Application, DateTime) are static services with no
// component types or systems of their own; the renderer publishes the screen metrics.
void RegisterOsComponents() {}

}  // namespace hs
