// A sound clip: its name (the key the game asks for), where it came from, its format and length,
// and whatever the playing back end keeps for it (decoded samples, for SDL_mixer).
#pragma once

#include "platform/audio/WavInfo.h"

#include <memory>
#include <string>

namespace hs {

class AudioClip final {
 public:
  AudioClip(std::string name, std::string path, WavInfo info, std::shared_ptr<void> data)
      : name_(std::move(name)), path_(std::move(path)), info_(info), data_(std::move(data)) {}

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  /// Length in seconds.
  double length() const { return info_.seconds(); }
  long long samples() const { return info_.frames; }
  int frequency() const { return info_.sampleRate; }
  int channels() const { return info_.channels; }
  /// Back-end data (a Mix_Chunk for SDL_mixer; nothing for the null back end).
  void* data() const { return data_.get(); }

 private:
  std::string name_;
  std::string path_;
  WavInfo info_;
  std::shared_ptr<void> data_;
};

}  // namespace hs
