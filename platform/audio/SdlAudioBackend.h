// The real back end: SDL_mixer chunks played on mixer channels. A voice owns one channel while
// it plays; when every channel is busy the back end allocates more, so a burst of effects never
// steals a running one.
#pragma once

#include "platform/audio/AudioBackend.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace hs {

class LazyLibraryBase;

class SdlAudioBackend final : public AudioBackend {
 public:
  /// Opens the audio device; nullptr (and `error` says why) when that fails, when SDL_mixer cannot
  /// be loaded, or when SDL's driver is a stand-in nobody hears ("dummy", "disk") and
  /// `refuseStandIns` is set (then SDL_mixer is not even loaded).
  static std::unique_ptr<SdlAudioBackend> Open(int channels, std::string& error, bool refuseStandIns = false);
  /// SDL's drivers that open fine but play to nobody.
  static bool IsStandInDriver(const std::string& driver);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  const char* name() const override { return "sdl"; }
  /// SDL's name for the driver in use ("pulseaudio", "alsa", "dummy"...).
  std::string driver() const;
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
  /// Mixer channels allocated now.
  int channels() const { return static_cast<int>(slots_.size()); }
  /// SDL_mixer, opened by the first Open that gets past the driver check (for tests).
  static LazyLibraryBase& Library();
  /// SDL_mixer's functions that we call.
  struct MixerApi;

 private:
  SdlAudioBackend(bool ownsSubsystem, const MixerApi* mix);
  struct Slot {
    VoiceId voice = kNoVoice;  ///< The voice that last started on this channel.
    double length = 0.0;
    bool loop = false;
    double startedAt = 0.0;
    double pausedAt = -1.0;
  };
  /// The channel a voice still owns, or -1 when it has finished or lost the channel.
  int ChannelOf(VoiceId voice) const;
  double Now() const;

  const MixerApi* mix_;
  std::vector<Slot> slots_;
  VoiceId next_ = 1;
  bool ownsSubsystem_;
  std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
};

}  // namespace hs
