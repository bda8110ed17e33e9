/*
 * Registers the audio channel enum and the sound components once per process, behind its own flag,
 * so a direct call and one through RegisterGameComponents do not register twice.
 */
#include "app/GameRegistry.h"

#include "audio/SoundButton.h"
#include "audio/SoundCell.h"
#include "audio/SoundFXChannel.h"
#include "audio/SoundManager.h"
#include "audio/SoundPlay.h"
#include "platform/engine/Registry.h"

namespace hs {

void RegisterGameAudioComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEnum<SoundFXChannel>({{"First", 0}, {"Second", 1}, {"Third", 2}, {"Super", 3}});
  Registry().Register<SoundCell>("SoundCell");
  Registry().Register<SoundManager>("SoundManager");
  Registry().Register<SoundButton>("SoundButton");
  Registry().Register<SoundPlay>("SoundPlay");
}

}  // namespace hs
