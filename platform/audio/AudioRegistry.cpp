/*
 * Ties the audio sources to the component name that scene data uses, and adds the factory that
 * builds an engine's audio system.
 */
#include "platform/audio/AudioRegistry.h"

#include "platform/audio/AudioEngineSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Systems.h"

namespace hs {

void RegisterAudioComponents() {
  Registry().Register<AudioSource>("AudioSource");
  SystemFactories::Add("audio", 400,
                       [](Engine& engine) { return std::make_unique<AudioEngineSystem>(engine); });
}

}  // namespace hs
