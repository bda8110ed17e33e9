/*
 * Chooses a back end, loads the mixer and caches clips by name for the sources that play through
 * them. Sources add themselves by raw pointer, and the mixer's change callback walks that list to
 * push new gains to sounding voices. Each new system becomes the current one and remembers its
 * predecessor, which takes over again when the current one is destroyed.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/WavInfo.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace hs {

namespace {

AudioSystem* gCurrent = nullptr;

// The start time is captured once, so the result counts seconds up from about zero, and a steady
// clock never runs backwards, as the null back end requires.
std::function<double()> SteadyClock() {
  const auto epoch = std::chrono::steady_clock::now();
  return [epoch] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count(); };
}

// An empty path takes the default layout silently; a missing file, bad JSON or a layout that
// FromJson rejects logs a line first.
std::unique_ptr<AudioMixer> LoadMixer(const std::string& file) {
  if (file.empty()) return AudioMixer::CreateDefault();
  nlohmann::json doc;
  std::string error;
  if (!ReadJsonFile(file, doc, &error)) {
    LogError("AUDIO", error == "file not found" ? Cat("no mixer layout at ", file, "; using the built-in one")
                                                : Cat(file, ": ", error, "; using the built-in mixer layout"));
    return AudioMixer::CreateDefault();
  }
  std::unique_ptr<AudioMixer> mixer = AudioMixer::FromJson(doc, error);
  if (!mixer) {
    LogError("AUDIO", Cat(file, ": ", error, "; using the built-in mixer layout"));
    return AudioMixer::CreateDefault();
  }
  return mixer;
}

}  // namespace

AudioSystem::AudioSystem(AudioConfig config)
    : clipRoot_(std::move(config.clipRoot)), clock_(config.clock ? std::move(config.clock) : SteadyClock()) {
  if (config.backend != AudioBackendKind::Null) {
    std::string error;
    // SDL's stand-in drivers open fine but nobody hears them; keep time without them.
    std::unique_ptr<SdlAudioBackend> sdl =
        SdlAudioBackend::Open(config.channels, error, config.backend == AudioBackendKind::Auto);
    if (!sdl) {
      LogError("AUDIO", Cat("no audio device (", error, "); sound is off"));
    } else {
      backend_ = std::move(sdl);
    }
  }
  // Covers both the Null kind and a device that failed to open, so backend_ is set from here on.
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>(clock_);
  mixer_ = LoadMixer(config.mixerFile);
  mixer_->SetOnChange([this] { RefreshGains(); });
  previous_ = gCurrent;
  gCurrent = this;
}

AudioSystem::~AudioSystem() {
  // Stop must precede Detach, which clears the system pointer that Stop needs. Detach leaves
  // sources_ alone, so the loop can walk it directly.
  for (AudioSource* source : sources_) {
    source->Stop();
    source->Detach();
  }
  sources_.clear();
  clips_.clear();
  if (gCurrent == this) gCurrent = previous_;
}

AudioSystem* AudioSystem::Current() { return gCurrent; }

bool AudioSystem::isNull() const { return dynamic_cast<const NullAudioBackend*>(backend_.get()) != nullptr; }

void AudioSystem::SetClipRoot(std::string root) {
  clipRoot_ = std::move(root);
  // Remembered misses were misses under the old root.
  for (auto it = clips_.begin(); it != clips_.end();) it = it->second ? std::next(it) : clips_.erase(it);
}

void AudioSystem::SetClock(std::function<double()> clock) {
  if (!clock) return;
  clock_ = std::move(clock);
  // Only the null back end takes a clock; the SDL one measures its own time.
  if (auto* null = dynamic_cast<NullAudioBackend*>(backend_.get())) null->SetClock(clock_);
}

bool AudioSystem::IsValidClipName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name.find("..") != std::string::npos) return false;
  // The ASCII ranges are spelled out so the answer does not depend on the locale: "door_01"
  // passes, "ui/door" fails on the slash.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

std::string AudioSystem::PathOf(const std::string& name) const { return clipRoot_ + "/" + name + ".wav"; }

std::shared_ptr<AudioClip> AudioSystem::GetClip(const std::string& name) {
  auto known = clips_.find(name);
  if (known != clips_.end()) return known->second;
  std::shared_ptr<AudioClip> clip;
  if (!IsValidClipName(name)) {
    LogError("AUDIO", Cat("\"", name, "\" is not a clip name; nothing plays"));
  } else {
    const std::string path = PathOf(name);
    WavInfo info;
    std::string error;
    if (!ReadWavInfo(path, info, error)) {
      LogError("AUDIO", Cat("no clip \"", name, "\" (", error, "); nothing plays"));
    } else {
      std::shared_ptr<void> data = backend_->LoadData(path, error);
      // Null data with an empty error is not a failure: the null back end loads no samples, and
      // the clip is still made from its WAV info.
      if (!data && !error.empty()) {
        LogError("AUDIO", Cat("cannot load clip \"", name, "\" (", error, "); nothing plays"));
      } else {
        clip = std::make_shared<AudioClip>(name, path, info, std::move(data));
      }
    }
  }
  // Failures are stored as null too, so the next request for the name returns at the lookup above
  // without reading the disk or logging again.
  clips_[name] = clip;
  return clip;
}

bool AudioSystem::HasClip(const std::string& name) const {
  auto known = clips_.find(name);
  // A remembered miss answers false even if the file has appeared since, until ClearClips or
  // SetClipRoot drops the entry.
  if (known != clips_.end()) return known->second != nullptr;
  std::error_code ec;
  return IsValidClipName(name) && std::filesystem::is_regular_file(PathOf(name), ec);
}

void AudioSystem::ClearClips() { clips_.clear(); }

void AudioSystem::Register(AudioSource* source) { sources_.push_back(source); }

void AudioSystem::Unregister(AudioSource* source) {
  auto it = std::find(sources_.begin(), sources_.end(), source);
  // List order carries no meaning, so the last entry fills the gap: removing a from [a, b, c]
  // leaves [c, b].
  if (it != sources_.end()) {
    *it = sources_.back();
    sources_.pop_back();
  }
}

void AudioSystem::RefreshGains() {
  for (AudioSource* source : sources_) source->RefreshGain();
}

}  // namespace hs
