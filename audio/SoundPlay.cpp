#include "audio/SoundPlay.h"

#include "audio/SoundManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"

namespace hs {

void SoundPlay::Reflect(TypeBuilder<SoundPlay>& t) {
  t.Field("soundName", &SoundPlay::soundName);
  t.Field("playOnAwake", &SoundPlay::playOnAwake);
  t.Field("loop", &SoundPlay::loop);
  // Animation events pass the clip name as their argument (none: the emitter's own sound).
  t.Method("PlaySound",
           [](SoundPlay& s, const Json& name) { s.PlaySound(detail::ArgAs<std::string>(name)); });
  t.Method("PlaySoundRnd",
           [](SoundPlay& s, const Json& name) { s.PlaySoundRnd(detail::ArgAs<std::string>(name)); });
  t.Method("PlaySoundRnd2",
           [](SoundPlay& s, const Json& name) { s.PlaySoundRnd2(detail::ArgAs<std::string>(name)); });
}

void SoundPlay::Play(const std::string& clip, bool looping) {
  // Straight to PlayFX, not through the muted-aware helpers: when effects are muted the mixer
  // silences these, so a looping emitter is already running when they are turned back on.
  if (SoundManager* manager = SoundManager::instance.get()) {
    manager->PlayFX(clip, SoundFXChannel::First, looping, "sound", Vec2(), 1.0f);
  }
}

void SoundPlay::Start() {
  if (!soundName.empty() && playOnAwake) Play(soundName, loop);
}

void SoundPlay::PlaySound(const std::string& name) { Play(name.empty() ? soundName : name, false); }

int SoundPlay::RndVariant(int r) {
  if (r <= 33) return 1;
  if (r <= 66) return 2;
  return 3;
}

int SoundPlay::Rnd2Variant(int r) {
  if (r >= 0 && r <= 15) return 1;
  if (r >= 34 && r <= 45) return 3;
  if (r >= 46 && r <= 60) return 4;
  if (r >= 61 && r <= 75) return 5;
  return 6;
}

void SoundPlay::PlaySoundRnd(const std::string& name) {
  Play(name + std::to_string(RndVariant(Random::Range(0, 100))), false);
}

void SoundPlay::PlaySoundRnd2(const std::string& name) {
  Play(name + std::to_string(Rnd2Variant(Random::Range(0, 100))), false);
}

}  // namespace hs
