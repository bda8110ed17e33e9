/*
 * Turns a stored group name into a live mixer group on demand, and fills that name from JSON,
 * where null clears it and any other non-string is a load failure.
 */
#include "platform/audio/AudioMixerGroupRef.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Registry.h"

namespace hs {

AudioMixerGroup* AudioMixerGroupRef::get() const {
  AudioSystem* audio = AudioSystem::Current();
  return audio && !name_.empty() ? audio->mixer().FindGroup(name_) : nullptr;
}

void FieldCodec<AudioMixerGroupRef>::Read(const Json& j, AudioMixerGroupRef& v, LoadContext& ctx) {
  if (j.is_null()) {
    v = AudioMixerGroupRef();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a mixer group name");
  v = AudioMixerGroupRef(j.get<std::string>());
}

}  // namespace hs
