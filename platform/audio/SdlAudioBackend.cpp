#include "platform/audio/SdlAudioBackend.h"

#include "platform/audio/AudioClip.h"
#include "platform/engine/Log.h"
#include "platform/engine/SdlLibrary.h"
#include "platform/engine/SharedLibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace hs {

namespace {
// Enough for any burst of effects we have seen; each doubling is cheap, so no real ceiling
// is needed, but a runaway caller should not eat memory without end.
constexpr int kMaxChannels = 1024;
}  // namespace

// SDL_mixer brings every codec it can play (FLAC, MP3, Opus, Vorbis, MOD, MIDI with its synth)
// and their libraries, about seventy: it is opened when a device is, never by a headless run.
// clang-format off
#define HS_MIXER_FUNCTIONS(F)                                                                    \
  F(Mix_, OpenAudio) F(Mix_, CloseAudio) F(Mix_, AllocateChannels) F(Mix_, LoadWAV)              \
  F(Mix_, FreeChunk) F(Mix_, PlayChannel) F(Mix_, HaltChannel) F(Mix_, Pause) F(Mix_, Resume)   \
  F(Mix_, Paused) F(Mix_, Playing) F(Mix_, Volume)
// clang-format on

struct SdlAudioBackend::MixerApi {
  HS_MIXER_FUNCTIONS(HS_LIBRARY_FUNCTION)
  static void Bind(MixerApi& api, SymbolBinder& binder) { HS_MIXER_FUNCTIONS(HS_BIND_LIBRARY_FUNCTION) }
};

namespace {
LazyLibrary<SdlAudioBackend::MixerApi>& Mixer() {
  // Never destroyed: back ends shut down from static destructors may still ask for it.
  static auto* library = new LazyLibrary<SdlAudioBackend::MixerApi>("SDL_mixer", {"libSDL2_mixer-2.0.so.0"});
  return *library;
}
}  // namespace

LazyLibraryBase& SdlAudioBackend::Library() { return Mixer(); }

SdlAudioBackend::SdlAudioBackend(bool ownsSubsystem, const MixerApi* mix)
    : mix_(mix), ownsSubsystem_(ownsSubsystem) {}

bool SdlAudioBackend::IsStandInDriver(const std::string& driver) { return driver == "dummy" || driver == "disk"; }

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(int channels, std::string& error, bool refuseStandIns) {
  bool ownsSubsystem = false;
  if (Sdl().WasInit(SDL_INIT_AUDIO) == 0) {
    if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = Sdl().GetError();
      return nullptr;
    }
    ownsSubsystem = true;
  }
  // SDL knows its driver once the subsystem is up: a stand-in is refused before the device is
  // opened, since opening and closing it again holds the start-up for a tenth of a second.
  const char* chosen = Sdl().GetCurrentAudioDriver();
  if (refuseStandIns && chosen && IsStandInDriver(chosen)) {
    error = Cat("driver \"", chosen, "\"");
    if (ownsSubsystem) Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  const MixerApi* mix = Mixer().Get();
  if (!mix) {
    error = Mixer().error();
    if (ownsSubsystem) Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Our clips are all 22.05 kHz: mixing at their rate spares resampling and halves the memory
  // that decoded chunks take.
  if (mix->OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = Sdl().GetError();
    if (ownsSubsystem) Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend(ownsSubsystem, mix));
  const int allocated = mix->AllocateChannels(std::max(1, channels));
  backend->slots_.resize(static_cast<std::size_t>(allocated));
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  mix_->HaltChannel(-1);
  mix_->CloseAudio();
  if (ownsSubsystem_) Sdl().QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioBackend::driver() const {
  const char* d = Sdl().GetCurrentAudioDriver();
  return d ? d : "";
}

double SdlAudioBackend::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

std::shared_ptr<void> SdlAudioBackend::LoadData(const std::string& path, std::string& error) {
  Mix_Chunk* chunk = mix_->LoadWAV(path.c_str());
  if (!chunk) {
    error = Sdl().GetError();
    return nullptr;
  }
  // The table outlives every chunk: no library is ever closed.
  auto freeChunk = mix_->FreeChunk;
  return std::shared_ptr<void>(chunk, [freeChunk](void* c) { freeChunk(static_cast<Mix_Chunk*>(c)); });
}

int SdlAudioBackend::ChannelOf(VoiceId voice) const {
  if (voice == kNoVoice) return -1;
  for (std::size_t c = 0; c < slots_.size(); ++c) {
    if (slots_[c].voice == voice) {
      return mix_->Playing(static_cast<int>(c)) ? static_cast<int>(c) : -1;
    }
  }
  return -1;
}

VoiceId SdlAudioBackend::Play(const AudioClip& clip, bool loop, float gain) {
  auto* chunk = static_cast<Mix_Chunk*>(clip.data());
  if (!chunk) return kNoVoice;
  int channel = mix_->PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 && mix_->Playing(-1) >= channels() && channels() < kMaxChannels) {
    // Every channel is busy (paused ones included): grow rather than cut a sound short.
    const int grown = mix_->AllocateChannels(std::min(kMaxChannels, channels() * 2));
    slots_.resize(static_cast<std::size_t>(grown));
    channel = mix_->PlayChannel(-1, chunk, loop ? -1 : 0);
  }
  if (channel < 0) return kNoVoice;
  mix_->Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  const VoiceId id = next_++;
  slots_[static_cast<std::size_t>(channel)] = Slot{id, clip.length(), loop, Now(), -1.0};
  return id;
}

void SdlAudioBackend::Stop(VoiceId voice) {
  const int c = ChannelOf(voice);
  if (c < 0) return;
  mix_->HaltChannel(c);
  slots_[static_cast<std::size_t>(c)].voice = kNoVoice;
}

void SdlAudioBackend::Pause(VoiceId voice) {
  const int c = ChannelOf(voice);
  if (c < 0) return;
  Slot& s = slots_[static_cast<std::size_t>(c)];
  if (s.pausedAt >= 0.0) return;
  mix_->Pause(c);
  s.pausedAt = Now();
}

void SdlAudioBackend::Resume(VoiceId voice) {
  const int c = ChannelOf(voice);
  if (c < 0) return;
  Slot& s = slots_[static_cast<std::size_t>(c)];
  if (s.pausedAt < 0.0) return;
  mix_->Resume(c);
  s.startedAt += Now() - s.pausedAt;
  s.pausedAt = -1.0;
}

void SdlAudioBackend::SetGain(VoiceId voice, float gain) {
  const int c = ChannelOf(voice);
  if (c >= 0) mix_->Volume(c, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
  const int c = ChannelOf(voice);
  return c >= 0 && mix_->Paused(c) == 0;
}

bool SdlAudioBackend::IsPaused(VoiceId voice) const {
  const int c = ChannelOf(voice);
  return c >= 0 && mix_->Paused(c) != 0;
}

double SdlAudioBackend::Time(VoiceId voice) const {
  const int c = ChannelOf(voice);
  if (c < 0) return 0.0;
  const Slot& s = slots_[static_cast<std::size_t>(c)];
  // SDL_mixer does not report a chunk's position, so we keep it by the clock, as it plays in real time.
  const double elapsed = (s.pausedAt >= 0.0 ? s.pausedAt : Now()) - s.startedAt;
  if (s.length <= 0.0) return 0.0;
  return s.loop ? std::fmod(elapsed, s.length) : std::min(elapsed, s.length);
}

int SdlAudioBackend::ActiveVoices() const { return mix_->Playing(-1); }

}  // namespace hs
