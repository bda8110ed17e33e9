// The audio system: picks a back end, owns the mixer and the clip library, and keeps track of the
// live audio sources so that a mixer change reaches every one of them at once.
//
// Clips are looked up by name: "<clip root>/<name>.wav", the root being audio/ of the game's
// generated data by default (the build makes the clips; see platform/engine/DataPaths.h).
// A name that matches no file logs one line (once per name) and plays nothing.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/DataPaths.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hs {

class AudioSource;

enum class AudioBackendKind {
  Auto,  ///< SDL_mixer on a real device; the null back end when there is none.
  Sdl,   ///< SDL_mixer whatever the driver (even SDL's "dummy"); null only if it cannot open.
  Null,  ///< Never touch a device (headless runs, tests).
};

struct AudioConfig {
  AudioBackendKind backend = AudioBackendKind::Auto;
  std::string clipRoot = (GameDataPaths().generated / "audio").string();
  /// The mixer layout; the built-in game layout when empty or unreadable.
  std::string mixerFile = (GameDataPaths().data / "audio" / "MainMixer.json").string();
  /// Seconds for the null back end's play positions; a steady real-time clock when empty.
  std::function<double()> clock;
  /// Mixer channels to start with (SDL_mixer); more are allocated when all are busy.
  int channels = 32;
};

class AudioSystem final {
 public:
  explicit AudioSystem(AudioConfig config = {});
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// The audio system of this process (the most recently created one still alive), or nullptr.
  static AudioSystem* Current();

  AudioBackend& backend() { return *backend_; }
  /// "sdl" or "null".
  const char* backendName() const { return backend_->name(); }
  bool isNull() const;
  AudioMixer& mixer() { return *mixer_; }

  const std::string& clipRoot() const { return clipRoot_; }
  /// Changes where clips are read from; clips already loaded stay loaded.
  void SetClipRoot(std::string root);
  /// Replaces the null back end's clock (the engine hands in its real-time clock).
  void SetClock(std::function<double()> clock);

  /// The clip of that name, loading it on first use; nullptr (one log line per name) when the
  /// name is not a plain clip name or no such file can be loaded.
  std::shared_ptr<AudioClip> GetClip(const std::string& name);
  /// True when a clip of that name exists (loaded or on disk), without logging.
  bool HasClip(const std::string& name) const;
  /// Forgets every loaded clip and every remembered miss (clips in use stay alive).
  void ClearClips();

  /// Whether `name` may be used as a clip name: letters, digits, '_', '-', '.' and no "..",
  /// so that names from scene data can never reach outside the clip folder.
  static bool IsValidClipName(const std::string& name);

 private:
  friend class AudioSource;
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);
  void RefreshGains();
  std::string PathOf(const std::string& name) const;

  std::unique_ptr<AudioBackend> backend_;
  std::unique_ptr<AudioMixer> mixer_;
  std::string clipRoot_;
  std::function<double()> clock_;
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;  ///< Null entries remember misses.
  std::vector<AudioSource*> sources_;
  AudioSystem* previous_ = nullptr;
};

}  // namespace hs
