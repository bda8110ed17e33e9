// What plays the sound: SDL_mixer on a real device, or the null back end that only keeps time
// (tests, headless runs, machines without a sound card). Voices are started and steered by id;
// an id that has finished or was stopped simply reports "not playing".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace hs {

class AudioClip;

using VoiceId = std::uint64_t;
constexpr VoiceId kNoVoice = 0;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// "sdl" or "null".
  virtual const char* name() const = 0;
  /// Prepares what the back end needs to play the file (decoded samples). Null on failure with
  /// `error` set; the null back end needs nothing and returns an empty pointer with no error.
  virtual std::shared_ptr<void> LoadData(const std::string& path, std::string& error) = 0;
  /// Starts `clip` from its beginning at linear `gain`. kNoVoice when it cannot be played.
  virtual VoiceId Play(const AudioClip& clip, bool loop, float gain) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  virtual void SetGain(VoiceId voice, float gain) = 0;
  /// True while the voice sounds: not finished, not stopped and not paused.
  virtual bool IsPlaying(VoiceId voice) const = 0;
  /// True while the voice is held by Pause (and not finished or stopped).
  virtual bool IsPaused(VoiceId voice) const = 0;
  /// Play position in seconds (within the clip, for loops); 0 once finished.
  virtual double Time(VoiceId voice) const = 0;
  /// Voices currently sounding or paused.
  virtual int ActiveVoices() const = 0;
};

}  // namespace hs
