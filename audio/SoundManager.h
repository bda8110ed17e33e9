// The one audio component of the game: one music track, one ambience loop and any number of
// short effects on four channels, plus the two stored mute switches (music, effects) that it
// applies as volumes of the audio mixer.
//
// The first manager created survives every scene change and is `instance`; a later copy (from a
// scene that carries its own) destroys itself. Every other component reaches it through
// `instance` or through the static helpers, which do nothing while there is no manager.
#pragma once

#include "audio/SoundCell.h"
#include "audio/SoundFXChannel.h"
#include "platform/audio/AudioMixerGroupRef.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class AudioClip;
class AudioMixer;
class AudioSource;
template <typename T>
class TypeBuilder;

class SoundManager final : public Component {
 public:
  static void Reflect(TypeBuilder<SoundManager>& t);

  // --- scene data ---
  /// The clip library: names of the clips in data/audio; a clip's name is its key.
  std::vector<std::string> sounds;
  /// Output of the music; its mixer carries the exposed "VolumeMusic" and "VolumeSFX".
  AudioMixerGroupRef MusicOutputGroup;
  /// Outputs of the channels First, Second (and the ambience and Super output) and Third.
  AudioMixerGroupRef SoundFX1OutputGroup;
  AudioMixerGroupRef SoundFX2OutputGroup;
  AudioMixerGroupRef SoundFXUIOutputGroup;

  /// The surviving manager.
  static Ref<SoundManager> instance;

  bool musicMute = false;
  bool sfxMute = false;
  /// Start `startMusic` after start-up, `deleayPlayMusicOnStart` seconds after the first frame.
  bool playMusicOnStart = false;
  int deleayPlayMusicOnStart = 0;
  std::string startMusic = "music";

  /// Created with the manager: its children "Music", "Ambient" and "DontDestroyFX".
  Ref<AudioSource> musicAudioOut;
  Ref<AudioSource> ambientAudioOut;
  Ref<AudioSource> dontDestroyAudioOut;

  /// An ambience was requested and not stopped since; later requests are ignored until then.
  bool isAmbientPLay = false;

  /// Live effects of the channels First, Second and Third.
  std::vector<Ref<SoundCell>> soundClips_ch1;
  std::vector<Ref<SoundCell>> soundClips_ch2;
  std::vector<Ref<SoundCell>> soundClips_ch3;

  // --- lifecycle ---
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // --- instance operations ---
  /// Replaces the music; music always loops. A name that matches no clip leaves it stopped.
  void PlayMusic(const std::string& music, bool loop, float volume);
  void StopMusic();
  /// Starts an ambience loop unless one was requested already (even another one).
  void PlayAmbient(const std::string& music, bool loop, float volume);
  void StopAmbient();
  /// Plays an effect; does not look at `sfxMute` (the mixer silences it when muted).
  void PlayFX(const std::string& clip, SoundFXChannel channel, bool loop, const std::string& ID,
              Vec2 position, float volume);
  /// Stops every effect of the three lists with that identifier; they go at the next clean-up.
  void StopFX(const std::string& ID);
  void StopAllFX();
  /// Holds (true) or releases (false) the music, the ambience and the First and Second effects.
  /// While a freeze that silences the game holds (Engine::freeze), they stay held regardless.
  void Pause(bool value);
  /// Drops every effect of the three lists at once (before a scene change).
  void ClearSounds();
  /// The two stored switches.
  enum class MuteSwitch { Music, Effects };
  /// Turns one switch: its flag, its stored key (1 while muted), its mixer level and one "mute"
  /// event. The four names below are what buttons and scene data call.
  void SetMute(MuteSwitch which, bool muted);
  void MuteMusic() { SetMute(MuteSwitch::Music, true); }
  void UnMuteMusic() { SetMute(MuteSwitch::Music, false); }
  void MuteSFX() { SetMute(MuteSwitch::Effects, true); }
  void UnMuteSFX() { SetMute(MuteSwitch::Effects, false); }
  /// The clip of the library with exactly this name; nullptr when none.
  std::shared_ptr<AudioClip> GetClip(const std::string& name) const;

  // --- static helpers: safe before or without a manager ---
  /// The button sound: "button_1" or "button_2" on the interface channel, at volume 0.5.
  static void Click();
  /// Plays an effect unless effects are muted. Channels 1 to 4 are First, Second, Third, Super.
  static void PlaySfx(const std::string& name, float v, const std::string& ID, bool loop, int channel);
  static void PlaySfxAtPoint(const std::string& name, Vec2 position, float volume);
  static void StopSfx(const std::string& ID);
  static void StopAllSfx();

 private:
  void ApplyPause(bool value);
  AudioSource* CreateOutput(const std::string& name, const AudioMixerGroupRef& group);
  AudioMixer* Mixer() const;
  void SetVolumeParameter(const char* parameter, float db);
  /// Per-frame check of one list: hold or release, and mark finished sounds.
  void CheckList(std::vector<Ref<SoundCell>>& list);
  /// Destroys the marked sounds of one list (and forgets entries whose object is gone).
  void RemoveMarked(std::vector<Ref<SoundCell>>& list);
  /// Applies the stored switches to the mixer only (no writes, no events), so that nothing
  /// created before the first frame can sound unmuted.
  void ApplyStoredSwitchesSilently();

  bool pauseRequested_ = false;    // the last Pause(value) asked for
  bool silencedByFreeze_ = false;  // the engine's freeze silenced the sound at the last check
};

}  // namespace hs
