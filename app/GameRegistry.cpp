/*
 * Runs the platform's registration and then each game group's, behind a flag that makes later
 * calls return at once.
 */
#include "app/GameRegistry.h"

#include "platform/PlatformRegistry.h"

namespace hs {

void RegisterGameComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPlatformComponents();
  RegisterCoreComponents();
  RegisterLevelComponents();
  RegisterMenuComponents();
  RegisterGameAudioComponents();
  RegisterLocalisationComponents();
  RegisterServiceComponents();
}

}  // namespace hs
