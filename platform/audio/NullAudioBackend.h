// The silent back end: every voice keeps its play position against a clock, so a clip "plays"
// for exactly its length, loops forever, and pauses and resumes, with nothing reaching a device.
#pragma once

#include "platform/audio/AudioBackend.h"

#include <functional>
#include <unordered_map>

namespace hs {

class NullAudioBackend final : public AudioBackend {
 public:
  /// `clock` returns seconds; it must not go backwards.
  explicit NullAudioBackend(std::function<double()> clock);

  const char* name() const override { return "null"; }
  std::shared_ptr<void> LoadData(const std::string& path, std::string& error) override;
  VoiceId Play(const AudioClip& clip, bool loop, float gain) override;
  void Stop(VoiceId voice) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void SetGain(VoiceId voice, float gain) override;
  bool IsPlaying(VoiceId voice) const override;
  bool IsPaused(VoiceId voice) const override;
  double Time(VoiceId voice) const override;
  int ActiveVoices() const override;

  /// The gain last set on a voice (what a real device would hear); 0 for unknown voices.
  float Gain(VoiceId voice) const;
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

 private:
  struct Voice {
    double length = 0.0;
    bool loop = false;
    float gain = 1.0f;
    double startedAt = 0.0;  ///< Clock time at which position 0 would have been played.
    double pausedAt = -1.0;  ///< Clock time of the pause; negative while not paused.
  };
  /// Seconds of the clip played so far (unbounded for loops), or negative once finished.
  double Elapsed(const Voice& v) const;
  /// Drops voices that have run out, so the table does not grow.
  void Prune() const;

  std::function<double()> clock_;
  mutable std::unordered_map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
};

}  // namespace hs
