// A mixer group as scene data names it ("Music", "FX1"). It resolves against the mixer of the
// current audio system each time it is used, so scene data never holds a dangling pointer.
#pragma once

#include "platform/audio/AudioMixer.h"
#include "platform/engine/Reflect.h"

#include <string>

namespace hs {

class AudioMixerGroupRef final {
 public:
  AudioMixerGroupRef() = default;
  explicit AudioMixerGroupRef(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  bool empty() const { return name_.empty(); }
  /// The group in the current audio system's mixer, or nullptr (no audio system, unknown name).
  AudioMixerGroup* get() const;

 private:
  std::string name_;
};

/// Scene data: the group's name, or null for none.
template <>
struct FieldCodec<AudioMixerGroupRef> {
  static void Read(const Json& j, AudioMixerGroupRef& v, LoadContext& ctx);
};

}  // namespace hs
