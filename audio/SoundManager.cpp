/*
 * Plays the game's music, ambience and effects, and keeps two mute switches in step between flags,
 * stored preferences and mixer levels. A request first resolves its clip name against the library,
 * then either reuses one of three permanent outputs or builds a new object whose SoundCell joins a
 * channel list. Stopping and pausing effects leaves them listed; Update later applies the pause
 * flags, marks what has finished and destroys it. Awake has to create the outputs before music or
 * ambience can sound, and the static helpers work through the surviving instance.
 */
#include "audio/SoundManager.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/storage/PrefStore.h"

#include <algorithm>

namespace hs {

namespace {

// Mixer levels of the two switches. Unmuted is -10 dB, not 0 dB: the game's mix sits there.
constexpr float kMutedDb = -80.0f;
constexpr float kUnmutedDb = -10.0f;

// What each switch turns: its flag, its preference key (1 while muted), the exposed mixer
// parameter and its name in the "mute" event.
struct MuteSwitchInfo {
  // A pointer to member, so a constant row can name the flag and SetMute can apply it to its own
  // manager.
  bool SoundManager::*flag;
  const char* key;
  const char* parameter;
  const char* event;
};
constexpr MuteSwitchInfo kMusicSwitch{&SoundManager::musicMute, "music", "VolumeMusic", "music"};
constexpr MuteSwitchInfo kEffectsSwitch{&SoundManager::sfxMute, "sfx", "VolumeSFX", "effects"};

const MuteSwitchInfo& Info(SoundManager::MuteSwitch which) {
  return which == SoundManager::MuteSwitch::Music ? kMusicSwitch : kEffectsSwitch;
}

// Any nonzero stored value counts as muted, though SetMute writes only 0 and 1.
bool StoredMuted(const MuteSwitchInfo& s) { return Prefs::GetInt(s.key) != 0; }

}  // namespace

Ref<SoundManager> SoundManager::instance;

const char* ToString(SoundFXChannel channel) {
  switch (channel) {
    case SoundFXChannel::First:
      return "First";
    case SoundFXChannel::Second:
      return "Second";
    case SoundFXChannel::Third:
      return "Third";
    case SoundFXChannel::Super:
      return "Super";
  }
  // Reached only by a value cast from outside the four enumerators, since each of those returns
  // above.
  return "?";
}

void SoundManager::Reflect(TypeBuilder<SoundManager>& t) {
  t.Field("sounds", &SoundManager::sounds);
  t.Field("MusicOutputGroup", &SoundManager::MusicOutputGroup);
  t.Field("SoundFX1OutputGroup", &SoundManager::SoundFX1OutputGroup);
  t.Field("SoundFX2OutputGroup", &SoundManager::SoundFX2OutputGroup);
  t.Field("SoundFXUIOutputGroup", &SoundManager::SoundFXUIOutputGroup);
  t.Field("playMusicOnStart", &SoundManager::playMusicOnStart);
  t.Field("deleayPlayMusicOnStart", &SoundManager::deleayPlayMusicOnStart);
  t.Field("startMusic", &SoundManager::startMusic);
  // Buttons, action lists and animation events reach the manager by these names.
  t.Method("StopMusic", &SoundManager::StopMusic);
  t.Method("StopAmbient", &SoundManager::StopAmbient);
  // The identifier arrives as Json and is turned into a string here, before StopFX compares it
  // with the cells.
  t.Method("StopFX", [](SoundManager& m, const Json& id) { m.StopFX(detail::ArgAs<std::string>(id)); });
  t.Method("StopAllFX", &SoundManager::StopAllFX);
  t.Method("Pause", &SoundManager::Pause);
  t.Method("ClearSounds", &SoundManager::ClearSounds);
  t.Method("MuteMusic", &SoundManager::MuteMusic);
  t.Method("UnMuteMusic", &SoundManager::UnMuteMusic);
  t.Method("MuteSFX", &SoundManager::MuteSFX);
  t.Method("UnMuteSFX", &SoundManager::UnMuteSFX);
}

// Builds a permanent output as a child of the manager, so it survives scene changes along with it.
// Its SoundCell joins none of the three lists, so StopFX, ClearSounds and the per-frame clean-up
// never reach it.
AudioSource* SoundManager::CreateOutput(const std::string& name, const AudioMixerGroupRef& group) {
  GameObject* child = engine().CreateChild(name, gameObject());
  auto* source = child->AddComponent<AudioSource>();
  child->AddComponent<SoundCell>();
  source->SetOutputAudioMixerGroup(group.get());
  return source;
}

void SoundManager::Awake() {
  // A second manager leaves before it creates outputs or touches the mixer. Start and Update
  // repeat the instance test, so a copy that is still called there changes nothing.
  if (instance && instance.get() != this) {
    engine().Destroy(gameObject());
    return;
  }
  instance = this;
  engine().scenes().DontDestroyOnLoad(gameObject());
  musicAudioOut = CreateOutput("Music", MusicOutputGroup);
  ambientAudioOut = CreateOutput("Ambient", SoundFX2OutputGroup);
  dontDestroyAudioOut = CreateOutput("DontDestroyFX", SoundFX2OutputGroup);
  ApplyStoredSwitchesSilently();
}

void SoundManager::OnDestroy() {
  // Only the registered manager clears the pointer; a rejected copy being destroyed must leave the
  // survivor reachable.
  if (instance.get() == this) instance.Reset();
}

// Sends the stored switches through the full SetMute, which also fills musicMute and sfxMute;
// Awake set only the mixer. Before this, PlaySfx does not yet see a stored mute, and the mixer
// level alone keeps its effects quiet.
void SoundManager::Start() {
  if (instance.get() != this) return;
  // Effects first, then music: the order the start-up events have always come in.
  SetMute(MuteSwitch::Effects, StoredMuted(kEffectsSwitch));
  SetMute(MuteSwitch::Music, StoredMuted(kMusicSwitch));
  if (playMusicOnStart) {
    // The callback reads startMusic when the delay runs out, not when it is scheduled. The false
    // for looping has no effect, because PlayMusic ignores it.
    Invoke([this] { PlayMusic(startMusic, false, 0.4f); }, static_cast<float>(deleayPlayMusicOnStart),
           "PlayStartMusic");
  }
}

void SoundManager::ApplyStoredSwitchesSilently() {
  for (const MuteSwitchInfo* s : {&kEffectsSwitch, &kMusicSwitch}) {
    SetVolumeParameter(s->parameter, StoredMuted(*s) ? kMutedDb : kUnmutedDb);
  }
}

// Prefers the mixer of the music group and falls back to the audio system's own. With neither it
// returns null, and SetVolumeParameter then does nothing. Both volume parameters go to this one
// mixer.
AudioMixer* SoundManager::Mixer() const {
  if (AudioMixerGroup* group = MusicOutputGroup.get()) return &group->mixer();
  AudioSystem* audio = AudioSystem::Current();
  return audio ? &audio->mixer() : nullptr;
}

void SoundManager::SetVolumeParameter(const char* parameter, float db) {
  if (AudioMixer* mixer = Mixer()) mixer->SetFloat(parameter, db);
}

std::shared_ptr<AudioClip> SoundManager::GetClip(const std::string& name) const {
  // The library acts as a gate: a name missing from the list yields no clip, and the audio system
  // is not even asked.
  if (std::find(sounds.begin(), sounds.end(), name) == sounds.end()) return nullptr;
  AudioSystem* audio = AudioSystem::Current();
  return audio ? audio->GetClip(name) : nullptr;
}

void SoundManager::PlayMusic(const std::string& music, bool /*loop*/, float volume) {
  AudioSource* out = musicAudioOut.get();
  if (!out) return;
  // Stopping comes before the lookup, so an unknown name ends the current track and is reported as
  // a stop.
  out->Stop();
  std::shared_ptr<AudioClip> clip = GetClip(music);
  if (!clip) {
    EventLog::Emit("music", {{"clip", "stop"}});
    return;
  }
  // Music always loops, whatever the caller asks: a track that ran out would leave silence.
  out->SetLoop(true);
  out->SetClip(std::move(clip));
  out->SetVolume(volume);
  out->Play();
  EventLog::Emit("music", {{"clip", music}});
}

void SoundManager::StopMusic() {
  if (AudioSource* out = musicAudioOut.get()) out->Stop();
  EventLog::Emit("music", {{"clip", "stop"}});
}

void SoundManager::PlayAmbient(const std::string& music, bool /*loop*/, float volume) {
  // One ambience per level: the first request wins until StopAmbient, even if it found no clip.
  if (isAmbientPLay) return;
  isAmbientPLay = true;
  AudioSource* out = ambientAudioOut.get();
  if (!out) return;
  out->Stop();
  std::shared_ptr<AudioClip> clip = GetClip(music);
  if (!clip) {
    EventLog::Emit("ambient", {{"clip", "stop"}});
    return;
  }
  out->SetLoop(true);
  out->SetVolume(volume);
  out->SetClip(std::move(clip));
  out->Play();
  EventLog::Emit("ambient", {{"clip", music}});
}

void SoundManager::StopAmbient() {
  if (AudioSource* out = ambientAudioOut.get()) out->Stop();
  // Switching to another ambience takes StopAmbient first, then PlayAmbient; without this reset
  // the second request would return at once.
  isAmbientPLay = false;
  EventLog::Emit("ambient", {{"clip", "stop"}});
}

void SoundManager::PlayFX(const std::string& clipName, SoundFXChannel channel, bool loop,
                          const std::string& ID, Vec2 position, float volume) {
  // The lookup comes before any object is created, so an unknown name leaves neither an object nor
  // an event behind.
  std::shared_ptr<AudioClip> clip = GetClip(clipName);
  if (!clip) return;
  // Reports the requested name rather than the clip, so it can run after the clip has been moved
  // into the source. On the Super channel it still reports the caller's volume, loop and
  // identifier.
  auto emit = [&] {
    EventLog::Emit(
        "sound",
        {{"clip", clipName}, {"channel", ToString(channel)}, {"volume", volume}, {"loop", loop}, {"id", ID}});
  };
  if (channel == SoundFXChannel::Super) {
    // One shared output: a new clip cuts the previous one; loop, identifier, place and volume
    // are not used on this channel.
    if (AudioSource* out = dontDestroyAudioOut.get()) {
      out->SetClip(std::move(clip));
      out->Play();
      emit();
    }
    return;
  }
  GameObject* object = nullptr;
  if (channel == SoundFXChannel::Second) {
    // Under the manager, so that it survives the scene change it was started before.
    object = engine().CreateChild("sound_" + clipName, gameObject());
  } else {
    // First and Third effects belong to the scene. When that scene goes, their list entries turn
    // null and RemoveMarked drops them.
    object = engine().CreateObject("sound_" + clipName);
  }
  object->SetPosition(position);
  auto* source = object->AddComponent<AudioSource>();
  auto* cell = object->AddComponent<SoundCell>();
  // Identifiers need not be unique: StopFX stops every listed effect that shares one.
  cell->ID = ID;
  source->SetLoop(loop);
  source->SetVolume(volume);
  switch (channel) {
    case SoundFXChannel::Third:
      soundClips_ch3.emplace_back(cell);
      source->SetOutputAudioMixerGroup(SoundFXUIOutputGroup.get());
      break;
    case SoundFXChannel::Second:
      soundClips_ch2.emplace_back(cell);
      source->SetOutputAudioMixerGroup(SoundFX2OutputGroup.get());
      break;
    // Only First arrives here; Super has returned above and the other two have their own cases.
    default:
      soundClips_ch1.emplace_back(cell);
      source->SetOutputAudioMixerGroup(SoundFX1OutputGroup.get());
      break;
  }
  source->SetClip(std::move(clip));
  source->Play();
  emit();
}

// Stops the source but keeps the cell in its list, so no list changes size during the loop.
// Destroying the object is left to the check in Update.
void SoundManager::StopFX(const std::string& ID) {
  for (auto* list : {&soundClips_ch1, &soundClips_ch2, &soundClips_ch3}) {
    for (const Ref<SoundCell>& ref : *list) {
      SoundCell* cell = ref.get();
      if (!cell || cell->ID != ID) continue;
      if (auto* source = cell->GetComponent<AudioSource>()) source->Stop();
      cell->stoped = true;
    }
  }
}

// The shared Super output is in none of these lists, so it plays on, as do music and ambience.
void SoundManager::StopAllFX() {
  for (auto* list : {&soundClips_ch1, &soundClips_ch2, &soundClips_ch3}) {
    for (const Ref<SoundCell>& ref : *list) {
      SoundCell* cell = ref.get();
      if (!cell) continue;
      if (auto* source = cell->GetComponent<AudioSource>()) source->Stop();
      cell->stoped = true;
    }
  }
}

void SoundManager::Pause(bool value) {
  // The request is remembered apart from the freeze so that Update can return to it. Pause(false)
  // during a silencing freeze, for example, changes only this flag, and the sound is released when
  // the freeze ends.
  pauseRequested_ = value;
  ApplyPause(value || silencedByFreeze_);
}

void SoundManager::ApplyPause(bool value) {
  for (AudioSource* out : {musicAudioOut.get(), ambientAudioOut.get()}) {
    if (!out) continue;
    if (value) {
      out->Pause();
    } else {
      out->Resume();
    }
  }
  // Effects are held and released by the per-frame check; interface sounds and the shared
  // output keep playing, so the video's own buttons still click.
  for (auto* list : {&soundClips_ch1, &soundClips_ch2}) {
    for (const Ref<SoundCell>& ref : *list) {
      SoundCell* cell = ref.get();
      if (!cell) continue;
      if (!value) {
        cell->pause = false;
      } else if (auto* source = cell->GetComponent<AudioSource>(); source && source->isPlaying()) {
        // Only a playing sound is flagged. One that has already ended must stay unflagged, or
        // CheckList would keep it listed until the release. Repeated calls with true leave earlier
        // flags set.
        cell->pause = true;
      }
    }
  }
}

// Marks and destroys within the same call, without waiting for Update. Held sounds go too, because
// RemoveMarked looks at toRemove and not at pause.
void SoundManager::ClearSounds() {
  for (auto* list : {&soundClips_ch1, &soundClips_ch2, &soundClips_ch3}) {
    for (const Ref<SoundCell>& ref : *list) {
      if (SoundCell* cell = ref.get()) cell->toRemove = true;
    }
  }
  RemoveMarked(soundClips_ch1);
  RemoveMarked(soundClips_ch2);
  RemoveMarked(soundClips_ch3);
}

// Muting only lowers the mixer level; sources keep running, so music resumes mid-track when
// unmuted. SetMute(Music, true) sets musicMute, stores 1 under "music" and puts VolumeMusic at -80
// dB. The event is sent even if the value did not change.
void SoundManager::SetMute(MuteSwitch which, bool muted) {
  const MuteSwitchInfo& s = Info(which);
  this->*s.flag = muted;
  Prefs::SetInt(s.key, muted ? 1 : 0);
  SetVolumeParameter(s.parameter, muted ? kMutedDb : kUnmutedDb);
  EventLog::Emit("mute", {{"what", s.event}, {"muted", muted}});
}

void SoundManager::Update() {
  if (instance.get() != this) return;
  // A frozen game that goes quiet (minimised, a video) holds everything that plays, including
  // what starts while it is frozen; the caller's own Pause stays as it asked when the freeze ends.
  const bool silenced = engine().freeze().soundPaused();
  if (silenced != silencedByFreeze_) {
    silencedByFreeze_ = silenced;
    // Combines both reasons to hold. If Pause(true) was asked before the freeze, its end gives
    // false || true and the sound stays held; otherwise it is released.
    ApplyPause(silenced || pauseRequested_);
  } else if (silenced) {
    ApplyPause(true);
  }
  // Checking runs before removal, so a sound found finished is destroyed in the same frame. It
  // also follows the pause step above, so new flags reach the sources at once.
  CheckList(soundClips_ch1);
  CheckList(soundClips_ch2);
  CheckList(soundClips_ch3);
  RemoveMarked(soundClips_ch1);
  RemoveMarked(soundClips_ch2);
  RemoveMarked(soundClips_ch3);
}

// Passes each cell's pause flag on to its source, then decides whether the sound is over. Not
// playing is not enough for that, since a held sound may be silent too; it must also be unflagged.
// Null entries are left for RemoveMarked.
void SoundManager::CheckList(std::vector<Ref<SoundCell>>& list) {
  for (const Ref<SoundCell>& ref : list) {
    SoundCell* cell = ref.get();
    if (!cell || cell->toRemove) continue;
    AudioSource* source = cell->GetComponent<AudioSource>();
    if (!source) {
      // With no source left there is nothing to wait for, so the object goes in this clean-up.
      cell->toRemove = true;
      continue;
    }
    auto hold = [&] {
      if (cell->pause) {
        source->Pause();
      } else {
        source->Resume();
      }
    };
    hold();
    if (source->isPlaying()) {
      hold();
    } else if (!cell->pause) {
      cell->toRemove = true;
    }
  }
}

// The index moves only past entries that stay, because erasing shifts the next one into the same
// place. For a list of kept, marked, gone, i steps from 0 to 1, two erasures follow there, and one
// entry remains.
void SoundManager::RemoveMarked(std::vector<Ref<SoundCell>>& list) {
  std::size_t i = 0;
  while (i < list.size()) {
    SoundCell* cell = list[i].get();
    if (cell && !cell->toRemove) {
      ++i;
      continue;
    }
    // An entry whose object already went with its scene is simply forgotten.
    if (cell) {
      if (auto* source = cell->GetComponent<AudioSource>()) source->Stop();
      // The cell goes together with its object, so it must not be read after this call; its entry
      // is erased right below.
      engine().DestroyImmediate(cell->gameObject());
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void SoundManager::Click() {
  if (!instance) return;
  // The upper bound is exclusive, so the draw gives 1 or 2.
  const int n = Random::Range(1, 3);
  PlaySfx("button_" + std::to_string(n), 0.5f, "sound", false, 3);
}

void SoundManager::PlaySfx(const std::string& name, float v, const std::string& ID, bool loop, int channel) {
  SoundManager* manager = instance.get();
  // A muted effect is not started at all, so a loop requested now will not be heard after
  // unmuting, unlike one started directly through PlayFX.
  if (!manager || manager->sfxMute) return;
  if (channel < 1 || channel > 4) return;
  // Callers count channels from 1 and the enum from 0: the 3 that Click passes becomes 2, Third.
  // The range check above keeps the cast within the enumerators, so 0 or 5 plays nothing.
  manager->PlayFX(name, static_cast<SoundFXChannel>(channel - 1), loop, ID, Vec2(), v);
}

void SoundManager::PlaySfxAtPoint(const std::string& name, Vec2 position, float volume) {
  SoundManager* manager = instance.get();
  if (!manager || manager->sfxMute) return;
  manager->PlayFX(name, SoundFXChannel::First, false, "sound", position, volume);
}

// Does not look at sfxMute, because effects started before muting are still running silently and
// must remain stoppable.
void SoundManager::StopSfx(const std::string& ID) {
  if (SoundManager* manager = instance.get()) manager->StopFX(ID);
}

void SoundManager::StopAllSfx() {
  if (SoundManager* manager = instance.get()) manager->StopAllFX();
}

}  // namespace hs
