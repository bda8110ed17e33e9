// The audio mixer: a tree of groups under "Master". Every audio source sends to one group; a
// source's loudness is its own volume times the gain of its group and of every group above it.
// Some group volumes are exposed as named parameters in decibels ("VolumeMusic", "VolumeSFX"),
// which is how the game mutes music or effects without touching the sources.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hs {

class AudioMixer;

/// Volumes at or below this are silence, as in every mixer desk.
constexpr float kMixerSilenceDb = -80.0f;

/// Linear gain of a level in decibels: 10^(dB/20); exactly 0 at or below kMixerSilenceDb.
float DecibelsToGain(float db);

class AudioMixerGroup final {
 public:
  const std::string& name() const { return name_; }
  AudioMixerGroup* parent() const { return parent_; }
  AudioMixer& mixer() const { return *mixer_; }
  /// This group's own volume in dB (0 = unity).
  float volumeDb() const { return volumeDb_; }
  /// Linear gain of this group and every group above it.
  float EffectiveGain() const;

 private:
  friend class AudioMixer;
  AudioMixerGroup(AudioMixer* mixer, std::string name, AudioMixerGroup* parent)
      : mixer_(mixer), name_(std::move(name)), parent_(parent) {}

  AudioMixer* mixer_;
  std::string name_;
  AudioMixerGroup* parent_;
  float volumeDb_ = 0.0f;
};

class AudioMixer final {
 public:
  /// An empty mixer holds only "Master".
  AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  /// The game's layout: Master with "Music" (exposed as "VolumeMusic") and "SFX" (exposed as
  /// "VolumeSFX"), and the effect groups "FX1", "FX2" and "UI" under "SFX".
  static std::unique_ptr<AudioMixer> CreateDefault();
  /// Builds a mixer from {"groups": [{"name", "parent", "volume", "parameter"}...]}. Returns
  /// nullptr with `error` set for unknown parents, duplicate names or parameters.
  static std::unique_ptr<AudioMixer> FromJson(const nlohmann::json& doc, std::string& error);

  AudioMixerGroup* master() const { return groups_.front().get(); }
  /// Adds a group under `parent` (Master when null). Returns the existing group for a known name.
  AudioMixerGroup* AddGroup(const std::string& name, AudioMixerGroup* parent = nullptr);
  /// The group of that exact name, or nullptr.
  AudioMixerGroup* FindGroup(const std::string& name) const;
  const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }

  /// Exposes `group`'s volume under `parameter`. False when the parameter name is taken.
  bool ExposeParameter(const std::string& parameter, AudioMixerGroup* group);
  /// Sets an exposed parameter in dB. False (and nothing changes) for an unknown name.
  bool SetFloat(const std::string& parameter, float db);
  /// Reads an exposed parameter in dB. False for an unknown name.
  bool GetFloat(const std::string& parameter, float& db) const;
  /// Sets a group's own volume directly.
  void SetGroupVolume(AudioMixerGroup* group, float db);

  /// Called after any volume changes, so that playing sources pick up the new gains.
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, AudioMixerGroup*> parameters_;
  std::function<void()> onChange_;
};

}  // namespace hs
