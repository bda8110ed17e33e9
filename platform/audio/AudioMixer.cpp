/*
 * Keeps a tree of volume groups in decibels and turns it into linear gains. The mixer owns the
 * groups in one list whose first entry is the root, and each group points up to its parent, so a
 * gain is found by walking from a group to the root. Named parameters are aliases for groups, and
 * writes through them end in the same setter as direct writes, which then calls the change
 * callback. A tree is built either from the fixed default layout or from JSON, where parents must
 * come before their children.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/engine/JsonReader.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace hs {

// The formula gives 0.1 for -20 dB and would still give 0.0001 at -80 dB, so the cut-off is what
// makes silence exactly 0.
float DecibelsToGain(float db) {
  if (db <= kMixerSilenceDb) return 0.0f;
  return std::pow(10.0f, db / 20.0f);
}

// Gains multiply up the chain: a group at -20 dB under a parent at -20 dB, with the root at 0 dB,
// yields 0.1 * 0.1 * 1 = 0.01. One silent ancestor makes the whole product 0.
float AudioMixerGroup::EffectiveGain() const {
  float gain = 1.0f;
  for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= DecibelsToGain(g->volumeDb_);
  return gain;
}

// The root must be the first entry because master() returns the front of the list; its null parent
// ends the walk in EffectiveGain.
AudioMixer::AudioMixer() {
  groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(this, "Master", nullptr)));
}

std::unique_ptr<AudioMixer> AudioMixer::CreateDefault() {
  auto mixer = std::make_unique<AudioMixer>();
  AudioMixerGroup* music = mixer->AddGroup("Music");
  AudioMixerGroup* sfx = mixer->AddGroup("SFX");
  mixer->AddGroup("FX1", sfx);
  mixer->AddGroup("FX2", sfx);
  mixer->AddGroup("UI", sfx);
  mixer->ExposeParameter("VolumeMusic", music);
  mixer->ExposeParameter("VolumeSFX", sfx);
  return mixer;
}

std::unique_ptr<AudioMixer> AudioMixer::FromJson(const nlohmann::json& doc, std::string& error) {
  auto mixer = std::make_unique<AudioMixer>();
  if (!doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array()) {
    error = "/groups: expected an array of groups";
    return nullptr;
  }
  const nlohmann::json& groups = doc["groups"];
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const nlohmann::json& g = groups[i];
    const std::string where = "/groups/" + std::to_string(i);
    if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) {
      error = where + "/name: expected a string";
      return nullptr;
    }
    const std::string name = g["name"].get<std::string>();
    // The constructor has already made the root, so its entry adjusts that group instead of adding
    // one.
    if (name == "Master") {
      if (g.contains("volume") && g["volume"].is_number()) {
        double db = 0.0;
        std::string expected;
        if (!JsonToNumber(g["volume"], -1000.0, 1000.0, db, expected)) {
          error = where + "/volume: " + expected + " (decibels)";
          return nullptr;
        }
        mixer->SetGroupVolume(mixer->master(), static_cast<float>(db));
      }
    } else {
      AudioMixerGroup* parent = mixer->master();
      if (g.contains("parent")) {
        // Only groups from earlier entries can be found here, which also rules out cycles.
        parent = g["parent"].is_string() ? mixer->FindGroup(g["parent"].get<std::string>()) : nullptr;
        if (!parent) {
          error = where + "/parent: no earlier group of that name";
          return nullptr;
        }
      }
      // AddGroup would quietly return the existing group, so a repeated name has to be caught
      // first.
      if (mixer->FindGroup(name)) {
        error = where + "/name: \"" + name + "\" is used twice";
        return nullptr;
      }
      AudioMixerGroup* group = mixer->AddGroup(name, parent);
      if (g.contains("volume")) {
        double db = 0.0;
        std::string expected;
        if (!g["volume"].is_number()) {
          error = where + "/volume: expected decibels";
          return nullptr;
        }
        if (!JsonToNumber(g["volume"], -1000.0, 1000.0, db, expected)) {
          error = where + "/volume: " + expected + " (decibels)";
          return nullptr;
        }
        mixer->SetGroupVolume(group, static_cast<float>(db));
      }
    }
    if (g.contains("parameter")) {
      if (!g["parameter"].is_string() ||
          !mixer->ExposeParameter(g["parameter"].get<std::string>(), mixer->FindGroup(name))) {
        error = where + "/parameter: expected a parameter name not used before";
        return nullptr;
      }
    }
  }
  return mixer;
}

AudioMixerGroup* AudioMixer::AddGroup(const std::string& name, AudioMixerGroup* parent) {
  if (AudioMixerGroup* existing = FindGroup(name)) return existing;
  // The list holds pointers, so groups keep their address as it grows, and parent links and
  // parameters stay valid.
  groups_.push_back(
      std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(this, name, parent ? parent : master())));
  return groups_.back().get();
}

AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) const {
  for (const auto& g : groups_) {
    if (g->name() == name) return g.get();
  }
  return nullptr;
}

bool AudioMixer::ExposeParameter(const std::string& parameter, AudioMixerGroup* group) {
  if (!group || parameter.empty() || parameters_.count(parameter)) return false;
  parameters_[parameter] = group;
  return true;
}

bool AudioMixer::SetFloat(const std::string& parameter, float db) {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  SetGroupVolume(it->second, db);
  return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& db) const {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  db = it->second->volumeDb();
  return true;
}

void AudioMixer::SetGroupVolume(AudioMixerGroup* group, float db) {
  if (!group) return;
  // NaN and infinities are stored as silence, so they never reach the gain product.
  group->volumeDb_ = std::isfinite(db) ? db : kMixerSilenceDb;
  if (onChange_) onChange_();
}

}  // namespace hs
