// An audio source: one clip, played once or looped, at a volume, into a mixer group. Playing
// again restarts the clip; a source with no clip plays nothing. Disabling or destroying the
// source stops it. It is an engine component ("AudioSource" in scene data: "clip" by name,
// "loop", "volume", "output" as a mixer group name, "playOnAwake"), and also works on its own.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/engine/Component.h"

#include <memory>
#include <string>

namespace hs {

class AudioClip;
class AudioMixerGroup;
class AudioSystem;

template <typename T>
class TypeBuilder;

class AudioSource : public Component {
 public:
  /// Plays through `system` (the current audio system by default); with no audio system at all
  /// the source keeps its settings but never sounds.
  explicit AudioSource(AudioSystem* system = nullptr);
  virtual ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  static void Reflect(TypeBuilder<AudioSource>& t);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  /// Sets the clip; a playing clip keeps playing until the next Play or Stop.
  void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }

  bool loop() const { return loop_; }
  /// Applies from the next Play.
  void SetLoop(bool loop) { loop_ = loop; }

  float volume() const { return volume_; }
  /// 0..1 (clamped); applies at once.
  void SetVolume(float volume);

  AudioMixerGroup* outputAudioMixerGroup() const { return group_; }
  /// The group this source sends to (Master when null); applies at once.
  void SetOutputAudioMixerGroup(AudioMixerGroup* group);

  /// Starts the clip from the beginning (stopping what played before).
  void Play();
  void Stop();
  /// Holds the sound where it is; Resume carries on from there.
  void Pause();
  void Resume();
  /// True while the clip sounds (false when paused, stopped or finished).
  bool isPlaying() const;
  /// True while held by Pause.
  bool isPaused() const;
  /// Play position in seconds; 0 when not playing or paused.
  double time() const;

  /// The linear gain the device receives: volume times the group chain's gain.
  float EffectiveGain() const;

 private:
  friend class AudioSystem;
  void RefreshGain();
  void Detach();

  AudioSystem* system_;
  // Scene data, applied in Awake.
  std::string clipName_;
  std::string outputName_;
  bool playOnAwake_ = false;

  std::shared_ptr<AudioClip> clip_;
  std::shared_ptr<AudioClip> playingClip_;  ///< Keeps the samples alive while they play.
  bool loop_ = false;
  float volume_ = 1.0f;
  AudioMixerGroup* group_ = nullptr;
  VoiceId voice_ = kNoVoice;
};

}  // namespace hs
