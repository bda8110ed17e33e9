/*
 * Simulates playback with clock arithmetic alone. Play records a start time, and Elapsed derives
 * the position from it, giving -1 once a one-shot has run out. Nothing removes a voice at the
 * moment it ends; it stays in the table until a later call erases it, so IsPlaying and Time check
 * Elapsed as well.
 */
#include "platform/audio/NullAudioBackend.h"

#include "platform/audio/AudioClip.h"

#include <cmath>

namespace hs {

NullAudioBackend::NullAudioBackend(std::function<double()> clock) : clock_(std::move(clock)) {}

// The error stays untouched, which tells GetClip that null is no failure here.
std::shared_ptr<void> NullAudioBackend::LoadData(const std::string&, std::string&) { return nullptr; }

double NullAudioBackend::Elapsed(const Voice& v) const {
  // The pause time stands in for the present, freezing the position. A 2 s one-shot started at 10
  // gives 1.5 at 11.5 and -1 at 12.
  const double now = v.pausedAt >= 0.0 ? v.pausedAt : clock_();
  const double elapsed = now - v.startedAt;
  if (!v.loop && elapsed >= v.length) return -1.0;
  return elapsed;
}

void NullAudioBackend::Prune() const {
  for (auto it = voices_.begin(); it != voices_.end();) {
    it = Elapsed(it->second) < 0.0 ? voices_.erase(it) : std::next(it);
  }
}

VoiceId NullAudioBackend::Play(const AudioClip& clip, bool loop, float gain) {
  // A looping clip of no length would never advance; treat it like any empty clip.
  if (clip.length() <= 0.0) return kNoVoice;
  Prune();
  const VoiceId id = next_++;
  voices_[id] = Voice{clip.length(), loop, gain, clock_(), -1.0};
  return id;
}

void NullAudioBackend::Stop(VoiceId voice) { voices_.erase(voice); }

void NullAudioBackend::Pause(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.pausedAt >= 0.0) return;
  // Marking an ended one-shot as paused would make IsPaused report true for it.
  if (Elapsed(it->second) < 0.0) {
    voices_.erase(it);
    return;
  }
  it->second.pausedAt = clock_();
}

// Started at 10, paused at 12 and resumed at 15, a voice gets start 13 and stays at position 2.
void NullAudioBackend::Resume(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.pausedAt < 0.0) return;
  // Shift the start by the time spent paused, so the position carries on where it stopped.
  it->second.startedAt += clock_() - it->second.pausedAt;
  it->second.pausedAt = -1.0;
}

void NullAudioBackend::SetGain(VoiceId voice, float gain) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.gain = gain;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.pausedAt < 0.0 && Elapsed(it->second) >= 0.0;
}

bool NullAudioBackend::IsPaused(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.pausedAt >= 0.0;
}

double NullAudioBackend::Time(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return 0.0;
  const double elapsed = Elapsed(it->second);
  if (elapsed < 0.0) return 0.0;
  // A 2 s loop reports 1 after 5 s; Play rejects empty clips, so the divisor is positive.
  return it->second.loop ? std::fmod(elapsed, it->second.length) : elapsed;
}

int NullAudioBackend::ActiveVoices() const {
  Prune();
  return static_cast<int>(voices_.size());
}

float NullAudioBackend::Gain(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.0f : it->second.gain;
}

}  // namespace hs
