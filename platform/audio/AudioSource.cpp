/*
 * Plays one clip at a time through the audio system's back end, keeping a voice id as its handle
 * on the sound. Awake turns the names from scene data into a clip and a group, so it has to run
 * before OnEnable can start anything. The system holds a raw pointer to each registered source, so
 * the destructor unregisters, and Detach cuts the tie when the system goes first.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

#include <algorithm>

namespace hs {

AudioSource::AudioSource(AudioSystem* system) : system_(system ? system : AudioSystem::Current()) {
  if (system_) system_->Register(this);
}

AudioSource::~AudioSource() {
  // Null after Detach, so a source that outlives its system touches nothing here.
  if (system_) {
    Stop();
    system_->Unregister(this);
  }
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clipName_);
  t.Field("loop", &AudioSource::loop_);
  t.Field("volume", &AudioSource::volume_);
  t.Field("output", &AudioSource::outputName_);
  t.Field("playOnAwake", &AudioSource::playOnAwake_);
  t.Method("Play", &AudioSource::Play);
  t.Method("Stop", &AudioSource::Stop);
  t.Method("Pause", &AudioSource::Pause);
  t.Method("Resume", &AudioSource::Resume);
}

void AudioSource::Awake() {
  volume_ = std::clamp(volume_, 0.0f, 1.0f);
  if (!system_) return;
  // A clip or group already set in code wins over the name from scene data.
  if (!clipName_.empty() && !clip_) clip_ = system_->GetClip(clipName_);
  if (!outputName_.empty() && !group_) {
    group_ = system_->mixer().FindGroup(outputName_);
    if (!group_)
      LogError("AUDIO", Cat("no mixer group \"", outputName_, "\"; ", go().Path(), " plays to Master"));
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Detach() {
  voice_ = kNoVoice;
  playingClip_.reset();
  group_ = nullptr;
  system_ = nullptr;
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  RefreshGain();
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
  group_ = group;
  RefreshGain();
}

float AudioSource::EffectiveGain() const {
  if (!system_) return 0.0f;
  const AudioMixerGroup* group = group_ ? group_ : system_->mixer().master();
  // Volume 0.5 into a group whose chain gives 0.5 yields 0.25.
  return volume_ * group->EffectiveGain();
}

void AudioSource::RefreshGain() {
  if (system_ && voice_ != kNoVoice) system_->backend().SetGain(voice_, EffectiveGain());
}

void AudioSource::Play() {
  if (!system_) return;
  // Comes before the clip check, so Play on a source whose clip was cleared still silences the old
  // sound.
  Stop();
  if (!clip_) return;
  voice_ = system_->backend().Play(*clip_, loop_, EffectiveGain());
  // SetClip may replace clip_ mid-sound, so the playing clip needs its own reference.
  if (voice_ != kNoVoice) playingClip_ = clip_;
}

void AudioSource::Stop() {
  if (!system_ || voice_ == kNoVoice) return;
  system_->backend().Stop(voice_);
  voice_ = kNoVoice;
  playingClip_.reset();
}

void AudioSource::Pause() {
  if (system_ && voice_ != kNoVoice) system_->backend().Pause(voice_);
}

void AudioSource::Resume() {
  if (system_ && voice_ != kNoVoice) system_->backend().Resume(voice_);
}

bool AudioSource::isPlaying() const {
  return system_ && voice_ != kNoVoice && system_->backend().IsPlaying(voice_);
}

bool AudioSource::isPaused() const {
  return system_ && voice_ != kNoVoice && system_->backend().IsPaused(voice_);
}

double AudioSource::time() const {
  return system_ && voice_ != kNoVoice ? system_->backend().Time(voice_) : 0.0;
}

}  // namespace hs
