/*
 * Checks the mixer's tree of groups, where a group's effective gain combines its own volume with
 * those of its parents. Volumes are set in decibels, through exposed parameter names or directly
 * on a group, and read back as linear gain. The layout can be built in or parsed from JSON; the
 * tests hold the two against each other and expect a faulty layout to yield null and an error that
 * begins with the place of the fault.
 */
#include "platform/audio/AudioMixer.h"
#include "platform/engine/DataPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace hs {
namespace {

TEST(AudioMixer, DecibelsToGain) {
  struct Case {
    float db, gain;
  };
  // Gain is 10^(dB/20), so -20 dB gives 0.1. From -80 dB down it is cut to 0; the formula alone
  // would give 0.0001 there, which the 1e-5 tolerance tells apart from silence.
  const Case cases[] = {{0.0f, 1.0f},    {-6.0206f, 0.5f},     {-10.0f, 0.316228f}, {-20.0f, 0.1f},
                        {6.0206f, 2.0f}, {-79.9f, 1.0116e-4f}, {-80.0f, 0.0f},      {-200.0f, 0.0f}};
  for (const Case& c : cases) EXPECT_NEAR(DecibelsToGain(c.db), c.gain, 1e-5f) << c.db << " dB";
}

TEST(AudioMixer, ExposedParametersSteerTheirBranchOnly) {
  auto mixer = AudioMixer::CreateDefault();
  AudioMixerGroup* music = mixer->FindGroup("Music");
  AudioMixerGroup* ui = mixer->FindGroup("UI");
  AudioMixerGroup* fx1 = mixer->FindGroup("FX1");
  ASSERT_TRUE(music && ui && fx1 && mixer->FindGroup("FX2") && mixer->FindGroup("SFX"));
  EXPECT_EQ(fx1->parent(), mixer->FindGroup("SFX"));
  EXPECT_EQ(music->parent(), mixer->master());

  int changes = 0;
  mixer->SetOnChange([&] { ++changes; });
  // One parameter silences both FX1 and UI because both hang below the group it controls, while
  // Music lies on another branch and keeps gain 1.
  EXPECT_TRUE(mixer->SetFloat("VolumeSFX", -80.0f));
  EXPECT_EQ(fx1->EffectiveGain(), 0.0f);
  EXPECT_EQ(ui->EffectiveGain(), 0.0f);
  EXPECT_FLOAT_EQ(music->EffectiveGain(), 1.0f);

  EXPECT_TRUE(mixer->SetFloat("VolumeMusic", -10.0f));
  EXPECT_NEAR(music->EffectiveGain(), 0.316228f, 1e-5f);
  float db = 0.0f;
  ASSERT_TRUE(mixer->GetFloat("VolumeMusic", db));
  EXPECT_FLOAT_EQ(db, -10.0f);

  // The master scales everything under it.
  mixer->SetGroupVolume(mixer->master(), -6.0206f);
  // The gains multiply down the tree: 0.5 from the master times 0.316228 from Music is 0.158114.
  EXPECT_NEAR(music->EffectiveGain(), 0.158114f, 1e-5f);

  EXPECT_FALSE(mixer->SetFloat("VolumeVoice", 0.0f));
  EXPECT_FALSE(mixer->GetFloat("VolumeVoice", db));
  // Two successful SetFloat calls and one SetGroupVolume make three; the refused parameter name
  // must not notify.
  EXPECT_EQ(changes, 3);
}

TEST(AudioMixer, ShippedLayoutMatchesTheBuiltInOne) {
  std::ifstream in(hs::GameDataPaths().data.string() + "/audio/MainMixer.json");
  ASSERT_TRUE(in);
  std::string error;
  auto loaded = AudioMixer::FromJson(nlohmann::json::parse(in), error);
  ASSERT_TRUE(loaded) << error;
  auto builtIn = AudioMixer::CreateDefault();
  ASSERT_EQ(loaded->groups().size(), builtIn->groups().size());
  for (const auto& g : builtIn->groups()) {
    AudioMixerGroup* same = loaded->FindGroup(g->name());
    ASSERT_TRUE(same) << g->name();
    // A group without a parent is compared as an empty name, which avoids reading through a null
    // pointer.
    EXPECT_EQ(same->parent() ? same->parent()->name() : "", g->parent() ? g->parent()->name() : "");
  }
  // Matching names and parents do not prove that the parameters are attached, so both are driven
  // to silence and the gains read from the loaded mixer.
  for (const char* parameter : {"VolumeMusic", "VolumeSFX"}) {
    ASSERT_TRUE(loaded->SetFloat(parameter, -80.0f));
    ASSERT_TRUE(builtIn->SetFloat(parameter, -80.0f));
  }
  EXPECT_EQ(loaded->FindGroup("UI")->EffectiveGain(), 0.0f);
  EXPECT_EQ(loaded->FindGroup("Music")->EffectiveGain(), 0.0f);
}

TEST(AudioMixer, BadLayoutsAreRefusedWithTheirPath) {
  struct Case {
    const char* json;
    const char* errorStart;
  };
  // The expected paths count groups from zero: with two groups named "A" the second is at fault,
  // hence "/groups/1/name".
  const Case cases[] = {
      {R"({})", "/groups"},
      {R"({"groups": [{"name": "A", "parent": "B"}]})", "/groups/0/parent"},
      {R"({"groups": [{"name": "A"}, {"name": "A"}]})", "/groups/1/name"},
      {R"({"groups": [{"name": "A", "parameter": "V"}, {"name": "B", "parameter": "V"}]})",
       "/groups/1/parameter"},
      {R"({"groups": [{"name": "A", "volume": "loud"}]})", "/groups/0/volume"},
      {R"({"groups": [{"parent": "Master"}]})", "/groups/0/name"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AudioMixer::FromJson(nlohmann::json::parse(c.json), error), nullptr) << c.json;
    // Searching with rfind from position 0 is a prefix test, so the wording after the path may
    // change freely.
    EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << c.json << " -> " << error;
  }
}

}  // namespace
}  // namespace hs
