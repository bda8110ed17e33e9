// The SDL_mixer back end and the choice of back end, on SDL's "dummy" driver (no sound card).
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "tests/MissingLibrary.h"
#include "tests/TempDir.h"
#include "tests/audio/WavFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace hs {
namespace {

using hs::test::TempDir;
using testing::WriteTestWav;

// Every test gets a fresh folder with a 20 s clip, long enough not to run out while a test checks
// what is playing.
class SdlAudioTest : public ::testing::Test {
 protected:
  SdlAudioTest() : dir_("sdl") {
    // The 1 overwrites an existing value. As this runs for each test, the driver name that one
    // test changes does not carry over to the next.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SetLogToStderr(false);
    WriteTestWav(dir_.path() / "long.wav", {22050, 1, 22050 * 20, false, false});
  }
  ~SdlAudioTest() override { SetLogToStderr(true); }

  AudioConfig Config(AudioBackendKind kind) {
    AudioConfig config;
    config.backend = kind;
    config.clipRoot = dir_.path().string();
    config.mixerFile = "";
    // Kept small so that a burst of 30 sounds has to grow the channel count.
    config.channels = 8;
    return config;
  }

  TempDir dir_;
};

TEST_F(SdlAudioTest, NoRealDeviceMeansTheNullBackEndAndOneLine) {
  EventRecorder events;
  // Auto turns the dummy driver down because it makes no sound. Asking for Sdl by kind accepts the
  // same driver, which the channel test relies on.
  AudioSystem audio(Config(AudioBackendKind::Auto));
  EXPECT_STREQ(audio.backendName(), "null");
  const auto logs = events.OfKind("log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]["msg"].get<std::string>().rfind("AUDIO: no audio device", 0), 0u);

  // It still keeps time, so the game behaves as with sound.
  AudioSource s(&audio);
  s.SetClip(audio.GetClip("long"));
  s.Play();
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(SdlAudioTest, UnopenableDriverFallsBackToNull) {
  // Set after the fixture has chosen "dummy" and before the system is built, since the back end is
  // picked during construction.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EventRecorder events;
  AudioSystem audio(Config(AudioBackendKind::Sdl));
  EXPECT_STREQ(audio.backendName(), "null");
  EXPECT_EQ(events.OfKind("log").size(), 1u);
}

TEST_F(SdlAudioTest, WithoutSdlMixerSoundIsOffInOneLine) {
  // Must be in place before the AudioSystem is built, and stays in scope until the test ends.
  test::MissingLibrary absent(SdlAudioBackend::Library());
  EventRecorder events;
  AudioSystem audio(Config(AudioBackendKind::Sdl));
  EXPECT_STREQ(audio.backendName(), "null");
  const auto logs = events.OfKind("log");
  ASSERT_EQ(logs.size(), 1u);
  const std::string line = logs[0]["msg"];
  EXPECT_EQ(line.rfind("AUDIO: no audio device (SDL_mixer could not be loaded: ", 0), 0u) << line;
  // The game plays on, keeping time as with sound.
  AudioSource s(&audio);
  s.SetClip(audio.GetClip("long"));
  s.Play();
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(SdlAudioTest, AStandInDriverIsRefusedBeforeSdlMixerIsOpened) {
  // Setting the library's own names again changes none of them. Tests in one process share this
  // library object, and tried() below must speak for this test alone.
  SdlAudioBackend::Library().SetSonamesForTesting(SdlAudioBackend::Library().sonames());  // never asked for
  AudioSystem audio(Config(AudioBackendKind::Auto));
  EXPECT_STREQ(audio.backendName(), "null");
  EXPECT_FALSE(SdlAudioBackend::Library().tried())
      << "nobody would hear it: its seventy libraries stay unloaded";
}

TEST_F(SdlAudioTest, MixerChannelsGrowForBurstsOfEffects) {
  AudioSystem audio(Config(AudioBackendKind::Sdl));
  // An assertion and not an expectation: the cast below is valid only for the SDL back end, so the
  // test has to stop here otherwise.
  ASSERT_STREQ(audio.backendName(), "sdl") << "SDL's dummy audio driver should always open";
  auto& sdl = static_cast<SdlAudioBackend&>(audio.backend());
  EXPECT_EQ(sdl.driver(), "dummy");
  EXPECT_EQ(sdl.channels(), 8);

  auto clip = audio.GetClip("long");
  ASSERT_TRUE(clip);
  EXPECT_DOUBLE_EQ(clip->length(), 20.0);
  std::vector<std::unique_ptr<AudioSource>> sources;
  for (int i = 0; i < 30; ++i) {
    sources.push_back(std::make_unique<AudioSource>(&audio));
    sources.back()->SetClip(clip);
    // Even sources loop and odd ones play once, so both kinds are counted among the 30 voices.
    sources.back()->SetLoop(i % 2 == 0);
    sources.back()->Play();
  }
  // At least 30 and not exactly 30, which leaves the size of each growth step open.
  EXPECT_GE(sdl.channels(), 30);
  for (const auto& s : sources) EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(sdl.ActiveVoices(), 30);

  sources[3]->Pause();
  EXPECT_TRUE(sources[3]->isPaused());
  EXPECT_FALSE(sources[3]->isPlaying());
  sources[3]->Resume();
  EXPECT_TRUE(sources[3]->isPlaying());

  // Source 4 loops, so it could not have ended by itself; only Stop explains its silence.
  sources[4]->Stop();
  EXPECT_FALSE(sources[4]->isPlaying());
  // A new sound may take the freed channel; the stopped source must not mistake it for its own.
  AudioSource next(&audio);
  next.SetClip(clip);
  next.Play();
  EXPECT_TRUE(next.isPlaying());
  EXPECT_FALSE(sources[4]->isPlaying());

  audio.mixer().SetFloat("VolumeSFX", -80.0f);  // silenced, still playing
  EXPECT_TRUE(next.isPlaying());
}

}  // namespace
}  // namespace hs
