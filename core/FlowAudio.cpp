#include "core/FlowAudio.h"

#include "audio/SoundManager.h"

namespace hs::flow {

// Every call is safe without a sound manager (tests, tools, a scene that has none): the flow
// then simply runs silently.

void Click() { SoundManager::Click(); }

void ClearSounds() {
  if (SoundManager* sound = SoundManager::instance.get()) sound->ClearSounds();
}

void StopAmbient() {
  if (SoundManager* sound = SoundManager::instance.get()) sound->StopAmbient();
}

void PlayMusic(const std::string& name, bool loop, float volume) {
  if (SoundManager* sound = SoundManager::instance.get()) sound->PlayMusic(name, loop, volume);
}

}  // namespace hs::flow
