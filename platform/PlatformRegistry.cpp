/*
 * Calls each platform folder's registration once per process; the flag is set first, so a nested
 * call returns immediately.
 */
#include "platform/PlatformRegistry.h"

namespace hs {

void RegisterPlatformComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterInputComponents();
  RegisterOsComponents();
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterUiComponents();
  RegisterAnimComponents();
  RegisterAudioComponents();
  RegisterServiceBackends();
}

}  // namespace hs
