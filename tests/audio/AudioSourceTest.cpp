// Audio sources on the null back end, driven by a hand-held clock.
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "tests/TempDir.h"
#include "tests/audio/WavFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace hs {
namespace {

using hs::test::TempDir;
using testing::WavFormat;
using testing::WriteTestWav;

// Builds an audio system whose time moves only when a test changes now_, so positions and clip
// ends are exact and need no waiting. The system is declared last and therefore destroyed first,
// while the clock value and the clip folder it refers to still exist.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : dir_("source") {
    SetLogToStderr(false);
    // The first three numbers are sample rate, channels and frames: 22050 frames last 1 s at 22050
    // Hz, but 0.5 s at 44100 Hz in the stereo file.
    WriteTestWav(dir_.path() / "one.wav", {22050, 1, 22050, false, false});    // 1 s
    WriteTestWav(dir_.path() / "stereo.wav", {44100, 2, 22050, true, false});  // 0.5 s
    AudioConfig config;
    config.backend = AudioBackendKind::Null;
    config.clipRoot = dir_.path().string();
    config.mixerFile = "";
    // The lambda reads now_ through this on each call, so adding to now_ is all a test does to
    // pass time.
    config.clock = [this] { return now_; };
    audio_ = std::make_unique<AudioSystem>(config);
  }
  ~AudioSourceTest() override { SetLogToStderr(true); }

  // The downcast holds because the constructor asks for the null back end by kind.
  NullAudioBackend& null() { return static_cast<NullAudioBackend&>(audio_->backend()); }

  TempDir dir_;
  // Starting away from zero catches code that takes the clock value itself for a position.
  double now_ = 100.0;
  std::unique_ptr<AudioSystem> audio_;
};

TEST_F(AudioSourceTest, ClipsKnowTheirLengthFromTheHeader) {
  EXPECT_STREQ(audio_->backendName(), "null");
  auto one = audio_->GetClip("one");
  auto stereo = audio_->GetClip("stereo");
  ASSERT_TRUE(one && stereo);
  EXPECT_DOUBLE_EQ(one->length(), 1.0);
  EXPECT_EQ(one->samples(), 22050);
  EXPECT_DOUBLE_EQ(stereo->length(), 0.5);
  EXPECT_EQ(stereo->channels(), 2);
  EXPECT_EQ(audio_->GetClip("one"), one);  // loaded once
}

TEST_F(AudioSourceTest, OneShotPlaysForItsLengthAndLoopsWrap) {
  AudioSource once(audio_.get()), looped(audio_.get());
  once.SetClip(audio_->GetClip("one"));
  looped.SetClip(audio_->GetClip("one"));
  looped.SetLoop(true);
  once.Play();
  looped.Play();
  EXPECT_TRUE(once.isPlaying());

  now_ += 0.75;
  EXPECT_TRUE(once.isPlaying());
  EXPECT_NEAR(once.time(), 0.75, 1e-9);

  // The end is exclusive: a clip with exactly its length elapsed has finished and its time reads
  // 0. The steps 0.75 and 0.25 are exact in binary, so no rounding blurs the comparison.
  now_ += 0.25;  // exactly the clip's length
  EXPECT_FALSE(once.isPlaying());
  EXPECT_EQ(once.time(), 0.0);

  // 2.5 s have now passed since Play, which wraps to 0.5 in the 1 s clip. Only the looping voice
  // is still counted.
  now_ += 1.5;
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_NEAR(looped.time(), 0.5, 1e-9);
  EXPECT_EQ(null().ActiveVoices(), 1);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndResumeCarriesOn) {
  AudioSource s(audio_.get());
  s.SetClip(audio_->GetClip("one"));
  s.Play();
  now_ += 0.3;
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(s.isPaused());

  now_ += 10.0;  // far past the clip's length: a paused clip never runs out
  EXPECT_TRUE(s.isPaused());
  EXPECT_NEAR(s.time(), 0.3, 1e-9);

  s.Resume();
  EXPECT_TRUE(s.isPlaying());
  now_ += 0.5;
  EXPECT_NEAR(s.time(), 0.8, 1e-9);
  // Played time is 0.3 + 0.5 + 0.21 = 1.01 s without the 10 s pause, just past the end. A clip
  // that ran out is neither playing nor paused.
  now_ += 0.21;
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FALSE(s.isPaused());
}

TEST_F(AudioSourceTest, PlayRestartsAndStopEnds) {
  AudioSource s(audio_.get());
  s.SetClip(audio_->GetClip("one"));
  s.Play();
  now_ += 0.6;
  s.Play();
  // Play on a playing source starts again from 0 instead of carrying on at 0.6.
  EXPECT_EQ(s.time(), 0.0);
  EXPECT_EQ(null().ActiveVoices(), 1);  // the first voice was replaced, not doubled
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(null().ActiveVoices(), 0);
  s.Resume();  // nothing to resume after a stop
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, GainFollowsVolumeGroupAndMixerParameters) {
  AudioSource s(audio_.get());
  s.SetClip(audio_->GetClip("one"));
  s.SetLoop(true);
  s.SetOutputAudioMixerGroup(audio_->mixer().FindGroup("FX1"));
  s.SetVolume(0.5f);
  s.Play();
  VoiceId voice = 1;  // the first voice of this back end
  EXPECT_FLOAT_EQ(null().Gain(voice), 0.5f);

  // The mixer change must reach a voice that is already playing, without any call on the source:
  // volume 0.5 times group gain 0.5 is 0.25.
  audio_->mixer().SetFloat("VolumeSFX", -6.0206f);
  EXPECT_NEAR(null().Gain(voice), 0.25f, 1e-4f);
  audio_->mixer().SetFloat("VolumeMusic", -80.0f);  // another branch
  EXPECT_NEAR(null().Gain(voice), 0.25f, 1e-4f);

  // Muting through the mixer silences the sound; it goes on playing.
  audio_->mixer().SetFloat("VolumeSFX", -80.0f);
  EXPECT_EQ(null().Gain(voice), 0.0f);
  EXPECT_TRUE(s.isPlaying());

  audio_->mixer().SetFloat("VolumeSFX", 0.0f);
  // A volume above 1 is clamped when stored, so both the getter and the voice see 1.
  s.SetVolume(3.0f);
  EXPECT_FLOAT_EQ(s.volume(), 1.0f);
  EXPECT_FLOAT_EQ(null().Gain(voice), 1.0f);
}

TEST_F(AudioSourceTest, MissingClipLogsOnceAndPlaysNothing) {
  // The recorder has to exist before the first request, as the test counts the log lines written
  // from here on.
  EventRecorder events;
  EXPECT_EQ(audio_->GetClip("nope"), nullptr);
  EXPECT_EQ(audio_->GetClip("nope"), nullptr);
  const auto logs = events.OfKind("log");
  // Two requests for the same missing name may leave only one line.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]["msg"].get<std::string>().rfind("AUDIO: no clip \"nope\"", 0), 0u);
  EXPECT_FALSE(audio_->HasClip("nope"));
  EXPECT_TRUE(audio_->HasClip("one"));

  AudioSource s(audio_.get());
  s.SetClip(audio_->GetClip("nope"));
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(null().ActiveVoices(), 0);

  // A miss is remembered (no disk access per request) until the clip root is set again.
  EXPECT_EQ(audio_->GetClip("late"), nullptr);
  // The file now exists, yet the next request still fails, which shows that the answer comes from
  // the remembered miss and not from the disk.
  WriteTestWav(dir_.path() / "late.wav", {});
  EXPECT_EQ(audio_->GetClip("late"), nullptr);
  audio_->SetClipRoot(dir_.path().string());
  EXPECT_NE(audio_->GetClip("late"), nullptr);
}

TEST_F(AudioSourceTest, NamesCannotLeaveTheClipFolder) {
  std::filesystem::create_directories(dir_.path() / "sub");
  WriteTestWav(dir_.path() / "sub" / "inner.wav", {});
  // With the root moved to the subfolder, "../one" would reach the real one.wav above it. Its
  // refusal therefore comes from the name check and not from a missing file.
  audio_->SetClipRoot((dir_.path() / "sub").string());
  EXPECT_NE(audio_->GetClip("inner"), nullptr);
  for (const char* name : {"../one", "..", "sub/inner", "/etc/passwd", "a\\b", "", "one two", "..."}) {
    EXPECT_FALSE(AudioSystem::IsValidClipName(name)) << name;
    EXPECT_EQ(audio_->GetClip(name), nullptr) << name;
    EXPECT_FALSE(audio_->HasClip(name)) << name;
  }
  // A dot, dash or underscore inside a name is fine, and so are capitals and digits.
  for (const char* name : {"stage1music", "button_1", "MoveOut", "sound-love.2"}) {
    EXPECT_TRUE(AudioSystem::IsValidClipName(name)) << name;
  }
}

TEST_F(AudioSourceTest, ManyEffectsAtOnceAndCleanupOnDestroy) {
  auto clip = audio_->GetClip("one");
  std::vector<std::unique_ptr<AudioSource>> sources;
  for (int i = 0; i < 200; ++i) {
    sources.push_back(std::make_unique<AudioSource>(audio_.get()));
    sources.back()->SetClip(clip);
    sources.back()->Play();
  }
  EXPECT_EQ(null().ActiveVoices(), 200);
  // Shrinking the vector destroys 150 of the 200 sources, and each must release its own voice and
  // no other.
  sources.resize(50);  // destroying a source stops its sound
  EXPECT_EQ(null().ActiveVoices(), 50);
  for (const auto& s : sources) EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, SourcesOutlivingTheSystemGoQuiet) {
  auto s = std::make_unique<AudioSource>(audio_.get());
  s->SetClip(audio_->GetClip("one"));
  s->Play();
  // The system goes away while a source still plays. Later calls on that source must notice this
  // and do nothing instead of using the freed system.
  audio_.reset();
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  s->SetVolume(0.2f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(AudioSystem::Current(), nullptr);
  AudioSource orphan;  // no audio system at all: inert, not a crash
  orphan.SetClip(nullptr);
  orphan.Play();
  EXPECT_FALSE(orphan.isPlaying());
}

}  // namespace
}  // namespace hs
