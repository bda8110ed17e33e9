// The sound manager in a running engine: channels, clean-up, pausing, scene changes and the
// stored mute switches.
#include "audio/SoundManager.h"

#include "platform/engine/EventLog.h"
#include "tests/game_audio/GameAudioFixture.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

using SoundManagerTest = GameAudioTest;

// The fixture creates no manager by itself, so instance is null here and each static helper has to
// return without one.
TEST_F(SoundManagerTest, StaticHelpersAreSafeWithoutAManager) {
  EventRecorder events;
  SoundManager::Click();
  SoundManager::PlaySfx("star", 1.0f, "sound", false, 1);
  SoundManager::PlaySfxAtPoint("star", Vec2(1, 2), 1.0f);
  SoundManager::StopSfx("sound");
  SoundManager::StopAllSfx();
  EXPECT_TRUE(events.OfKind("sound").empty());
  EXPECT_EQ(SoundManager::instance.get(), nullptr);
}

// The first manager moves to the persistent scene and keeps the instance; a second one is removed
// within a frame of being made.
TEST_F(SoundManagerTest, CreationMakesTheOutputsAndALaterCopyGoes) {
  SoundManager* sm = SpawnManager();
  ASSERT_NE(sm, nullptr);
  for (const char* child : {"Music", "Ambient", "DontDestroyFX"}) {
    GameObject* o = sm->go().Find(child);
    ASSERT_NE(o, nullptr) << child;
    EXPECT_NE(o->GetComponent<AudioSource>(), nullptr) << child;
    EXPECT_NE(o->GetComponent<SoundCell>(), nullptr) << child;
  }
  EXPECT_EQ(sm->musicAudioOut->outputAudioMixerGroup()->name(), "Music");
  EXPECT_EQ(sm->ambientAudioOut->outputAudioMixerGroup()->name(), "FX2");
  EXPECT_EQ(sm->dontDestroyAudioOut->outputAudioMixerGroup()->name(), "FX2");
  EXPECT_EQ(sm->go().scene(), engine_->scenes().persistentScene());

  GameObject* copy = engine_->InstantiatePrefab("SoundManager", Vec2());
  ASSERT_NE(copy, nullptr);
  // A Ref turns false once its object is destroyed, so the copy can still be checked after the
  // frame, when the raw pointer would dangle.
  Ref<GameObject> copyRef(copy);
  Frames(1);
  EXPECT_EQ(SoundManager::instance.get(), sm);
  EXPECT_FALSE(copyRef) << "the later manager destroys itself";
}

// One output carries all music: a new request takes the place of the old tune, and a request
// without a clip leaves the output silent.
TEST_F(SoundManagerTest, MusicReplacesAndAlwaysLoops) {
  SoundManager* sm = SpawnManager();
  EventRecorder events;
  sm->PlayMusic("menuMusic", false, 0.4f);
  ASSERT_TRUE(sm->musicAudioOut->isPlaying());
  EXPECT_TRUE(sm->musicAudioOut->loop()) << "music loops even when asked not to";
  EXPECT_FLOAT_EQ(sm->musicAudioOut->volume(), 0.4f);
  sm->PlayMusic("stage2music", true, 1.0f);
  EXPECT_EQ(sm->musicAudioOut->clip()->name(), "stage2music");
  // A frame is 1/60 s of virtual time, so these 1800 frames make 30 s.
  Frames(60 * 30);  // longer than the tune
  EXPECT_TRUE(sm->musicAudioOut->isPlaying());

  sm->PlayMusic("stage9music", true, 1.0f);  // no such clip: silence
  EXPECT_FALSE(sm->musicAudioOut->isPlaying());
  const auto music = events.OfKind("music");
  // Three requests give three events. Replacing menuMusic logs no stop of its own; the stop comes
  // from the request whose clip is missing.
  ASSERT_EQ(music.size(), 3u);
  EXPECT_EQ(music[0]["clip"], "menuMusic");
  EXPECT_EQ(music[1]["clip"], "stage2music");
  EXPECT_EQ(music[2]["clip"], "stop");
}

// Ambience works the other way round from music: the first request holds the output and later ones
// are ignored until StopAmbient releases it.
TEST_F(SoundManagerTest, AmbienceIsNotReplacedWhileOneIsRequested) {
  SoundManager* sm = SpawnManager();
  EventRecorder events;
  sm->PlayAmbient("rain", false, 0.1f);
  sm->PlayAmbient("wind", true, 0.1f);
  EXPECT_EQ(sm->ambientAudioOut->clip()->name(), "rain");
  EXPECT_TRUE(sm->ambientAudioOut->isPlaying());
  // Rain was requested with loop false, so ambience loops regardless, as music does.
  EXPECT_TRUE(sm->ambientAudioOut->loop());

  sm->StopAmbient();
  EXPECT_FALSE(sm->ambientAudioOut->isPlaying());
  sm->PlayAmbient("wind", false, 0.1f);
  EXPECT_EQ(sm->ambientAudioOut->clip()->name(), "wind");
  EXPECT_TRUE(sm->ambientAudioOut->isPlaying());

  // A request that finds no clip still blocks the next one until StopAmbient.
  sm->StopAmbient();
  sm->PlayAmbient("snow", true, 0.1f);
  sm->PlayAmbient("rain", true, 0.1f);
  EXPECT_FALSE(sm->ambientAudioOut->isPlaying());
  EXPECT_TRUE(sm->isAmbientPLay);

  std::vector<std::string> clips;
  for (const auto& e : events.OfKind("ambient")) clips.push_back(e["clip"]);
  // The first stop comes from StopAmbient after rain, the second from StopAmbient after wind, and
  // the third from snow, which finds no clip. The refused requests for wind and rain log nothing.
  EXPECT_EQ(clips, (std::vector<std::string>{"rain", "stop", "wind", "stop", "stop"}));
}

// The channel decides where an effect lives, which list tracks it and which mixer group it plays
// through. First and Third objects belong to the level's scene, while Second hangs under the
// manager and so outlives the level.
TEST_F(SoundManagerTest, ChannelsPlaceTrackAndRouteTheirEffects) {
  SoundManager* sm = SpawnManager();
  EventRecorder events;
  sm->PlayFX("portal", SoundFXChannel::First, false, "sound", Vec2(2, 3), 1.0f);
  sm->PlayFX("MoveOut", SoundFXChannel::Second, false, "sound", Vec2(), 0.5f);
  sm->PlayFX("star", SoundFXChannel::Third, false, "sound", Vec2(), 1.0f);
  // Loop true and volume 0.2 go in here, but the checks below expect no loop and volume 1.0, so
  // Super ignores both.
  sm->PlayFX("ui_award", SoundFXChannel::Super, true, "ignored", Vec2(5, 5), 0.2f);
  // This also asks for First, whose list must still hold just the portal sound afterwards.
  sm->PlayFX("no_such_clip", SoundFXChannel::First, false, "sound", Vec2(), 1.0f);

  ASSERT_EQ(sm->soundClips_ch1.size(), 1u);
  ASSERT_EQ(sm->soundClips_ch2.size(), 1u);
  ASSERT_EQ(sm->soundClips_ch3.size(), 1u);
  GameObject* first = sm->soundClips_ch1[0]->gameObject();
  GameObject* second = sm->soundClips_ch2[0]->gameObject();
  GameObject* third = sm->soundClips_ch3[0]->gameObject();
  EXPECT_EQ(first->name(), "sound_portal");
  EXPECT_EQ(first->scene(), level_);
  EXPECT_EQ(first->position(), Vec2(2, 3));
  EXPECT_EQ(second->parent(), sm->gameObject());
  EXPECT_EQ(third->scene(), level_);
  EXPECT_EQ(SourceOf(sm->soundClips_ch1[0].get())->outputAudioMixerGroup()->name(), "FX1");
  EXPECT_EQ(SourceOf(sm->soundClips_ch2[0].get())->outputAudioMixerGroup()->name(), "FX2");
  EXPECT_EQ(SourceOf(sm->soundClips_ch3[0].get())->outputAudioMixerGroup()->name(), "UI");

  // Super: the shared output, untracked, with its own volume and no loop.
  EXPECT_EQ(sm->dontDestroyAudioOut->clip()->name(), "ui_award");
  EXPECT_TRUE(sm->dontDestroyAudioOut->isPlaying());
  EXPECT_FALSE(sm->dontDestroyAudioOut->loop());
  EXPECT_FLOAT_EQ(sm->dontDestroyAudioOut->volume(), 1.0f);

  const auto sounds = events.OfKind("sound");
  ASSERT_EQ(sounds.size(), 4u) << "a missing clip starts nothing";
  EXPECT_EQ(sounds[1]["clip"], "MoveOut");
  EXPECT_EQ(sounds[1]["channel"], "Second");
  EXPECT_FLOAT_EQ(sounds[1]["volume"].get<float>(), 0.5f);
  EXPECT_EQ(sounds[1]["loop"], false);
  EXPECT_EQ(sounds[1]["id"], "sound");
  EXPECT_EQ(sounds[3]["channel"], "Super");
}

// Each frame drops effects that have finished, from the list as well as from the scene.
TEST_F(SoundManagerTest, FinishedEffectsAreCleanedUpEachFrame) {
  SoundManager* sm = SpawnManager();
  sm->PlayFX("button_1", SoundFXChannel::Third, false, "sound", Vec2(), 0.5f);
  sm->PlayFX("rain", SoundFXChannel::First, true, "sound", Vec2(), 0.1f);
  Ref<GameObject> click = sm->soundClips_ch3[0]->gameObject();
  // Three frames are 0.05 s, inside the 0.09 s click; the ten that follow bring the total to about
  // 0.22 s, well past its end.
  Frames(3);
  EXPECT_TRUE(click) << "still playing";
  Frames(10);  // the click is 0.09 s long
  EXPECT_FALSE(click);
  EXPECT_TRUE(sm->soundClips_ch3.empty());
  EXPECT_EQ(sm->soundClips_ch1.size(), 1u) << "a looping effect lives until stopped or cleared";
}

// Stopping works in two steps: the call marks the cells and silences their sources, then the next
// frame's clean-up destroys the objects and removes the entries. Code that runs in between still
// finds the stopped cells in the lists.
TEST_F(SoundManagerTest, StopFXByIdentifierAcrossTheLists) {
  SoundManager* sm = SpawnManager();
  sm->PlayFX("rain", SoundFXChannel::First, true, "drip", Vec2(), 1.0f);
  sm->PlayFX("wind", SoundFXChannel::Second, true, "drip", Vec2(), 1.0f);
  sm->PlayFX("portal", SoundFXChannel::Third, true, "sound", Vec2(), 1.0f);
  sm->PlayFX("ui_award", SoundFXChannel::Super, true, "drip", Vec2(), 1.0f);
  // Refs are taken while the entries exist, because the lists are emptied later and the cells have
  // to be checked after that.
  Ref<SoundCell> a = sm->soundClips_ch1[0], b = sm->soundClips_ch2[0], c = sm->soundClips_ch3[0];

  // Matches the cells in First and Second by identifier. Third was started as "sound" and goes on;
  // Super was also given "drip" but is in no list.
  SoundManager::StopSfx("drip");
  EXPECT_TRUE(a->stoped);
  EXPECT_TRUE(b->stoped);
  EXPECT_FALSE(c->stoped);
  EXPECT_FALSE(SourceOf(a.get())->isPlaying());
  EXPECT_FALSE(SourceOf(b.get())->isPlaying());
  EXPECT_EQ(sm->soundClips_ch1.size(), 1u) << "stopped sounds go at the next clean-up, not at once";

  Frames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(sm->soundClips_ch1.empty());
  EXPECT_TRUE(sm->soundClips_ch2.empty());
  ASSERT_TRUE(c);
  EXPECT_TRUE(SourceOf(c.get())->isPlaying());
  EXPECT_TRUE(sm->dontDestroyAudioOut->isPlaying()) << "the shared output is not tracked";

  // Takes no identifier, so the looping portal sound in Third, which "drip" passed over, ends as
  // well.
  SoundManager::StopAllSfx();
  Frames(1);
  EXPECT_TRUE(sm->soundClips_ch3.empty());
}

// Music and ambience pause within the call itself. Effects only get a flag on their cell, and
// their sources follow at the next frame's check, both when pausing and when resuming.
TEST_F(SoundManagerTest, PauseHoldsLevelSoundsAndMusicButNotTheInterface) {
  SoundManager* sm = SpawnManager();
  sm->PlayMusic("stage1music", true, 1.0f);
  sm->PlayAmbient("rain", true, 0.1f);
  sm->PlayFX("rain", SoundFXChannel::First, true, "sound", Vec2(), 1.0f);
  sm->PlayFX("portal", SoundFXChannel::Second, false, "sound", Vec2(), 1.0f);  // 1.5 s
  sm->PlayFX("wind", SoundFXChannel::Third, true, "sound", Vec2(), 1.0f);
  Ref<SoundCell> first = sm->soundClips_ch1[0], second = sm->soundClips_ch2[0], ui = sm->soundClips_ch3[0];

  sm->Pause(true);
  EXPECT_TRUE(sm->musicAudioOut->isPaused());
  EXPECT_TRUE(sm->ambientAudioOut->isPaused());
  EXPECT_TRUE(first->pause);
  // Third carries interface sounds, which have to stay audible while the level is held.
  EXPECT_FALSE(ui->pause);
  Frames(1);
  ASSERT_TRUE(first && second && ui) << "held effects are not cleaned up";
  EXPECT_TRUE(SourceOf(first.get())->isPaused());
  EXPECT_TRUE(SourceOf(second.get())->isPaused());
  EXPECT_TRUE(SourceOf(ui.get())->isPlaying());

  // A held effect is never cleaned up, however long the video runs.
  const double heldAt = SourceOf(second.get())->time();
  // Five seconds is far more than the 1.5 s of the portal sound, so without the hold it would have
  // ended and been cleaned up.
  Frames(60 * 5);
  ASSERT_TRUE(second);
  EXPECT_DOUBLE_EQ(SourceOf(second.get())->time(), heldAt);

  sm->Pause(false);
  EXPECT_TRUE(sm->musicAudioOut->isPlaying());
  EXPECT_TRUE(sm->ambientAudioOut->isPlaying());
  EXPECT_TRUE(SourceOf(first.get())->isPaused()) << "effects resume at the next frame's check";
  Frames(1);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(SourceOf(first.get())->isPlaying());
  EXPECT_TRUE(SourceOf(second.get())->isPlaying());
  // Two seconds cover whatever is left of the 1.5 s clip. Clean-up applies again once the hold is
  // lifted, so the Ref turns false.
  Frames(60 * 2);  // the rest of the portal sound
  EXPECT_FALSE(second);
}

// Minimising the window: the game goes quiet and nothing ends meanwhile; a video's own pause
// outlives a focus loss and return that happen while it shows.
TEST_F(SoundManagerTest, AFocusLossHoldsTheSoundUntilTheGameReturns) {
  SoundManager* sm = SpawnManager();
  sm->PlayMusic("stage1music", true, 1.0f);
  sm->PlayFX("portal", SoundFXChannel::Second, false, "sound", Vec2(), 1.0f);  // 1.5 s
  Ref<SoundCell> portal = sm->soundClips_ch2[0];
  // Six frames bring the portal sound to roughly 0.1 s, so most of its 1.5 s is still to play when
  // the focus goes.
  Frames(6);
  const double heldAt = SourceOf(portal.get())->time();

  engine_->SetApplicationPaused(true);
  Frames(1);
  EXPECT_TRUE(sm->musicAudioOut->isPaused());
  ASSERT_TRUE(portal);
  EXPECT_TRUE(SourceOf(portal.get())->isPaused());
  // Music asked for while minimised (a transition finishing in real time) waits too.
  sm->PlayMusic("menuMusic", true, 0.4f);
  Frames(60 * 5);
  ASSERT_TRUE(portal) << "a held effect survives the whole minimise";
  EXPECT_TRUE(sm->musicAudioOut->isPaused());

  // Both the tune asked for while minimised and the held effect have to be running again one frame
  // after the return.
  engine_->SetApplicationPaused(false);
  Frames(1);
  EXPECT_TRUE(sm->musicAudioOut->isPlaying());
  ASSERT_TRUE(portal);
  EXPECT_TRUE(SourceOf(portal.get())->isPlaying());
  // The margin of 0.1 s is six frames, enough for the few that run around the switch. Had the
  // sound played on during the five seconds, it would have ended long before.
  EXPECT_LT(SourceOf(portal.get())->time(), heldAt + 0.1) << "it goes on from where it was held";

  // Two holds now overlap, and each is lifted only by its own call. The return of the focus must
  // not release the one set by Pause, so music starts again only after Pause(false).
  sm->Pause(true);  // a video opens
  engine_->SetApplicationPaused(true);
  Frames(2);
  engine_->SetApplicationPaused(false);
  Frames(2);
  EXPECT_TRUE(sm->musicAudioOut->isPaused()) << "the focus came back, the video is still on";
  ASSERT_TRUE(portal);
  EXPECT_TRUE(SourceOf(portal.get())->isPaused());
  sm->Pause(false);
  Frames(1);
  EXPECT_TRUE(sm->musicAudioOut->isPlaying());
}

// Covers the order used when leaving a level: clear the effects, start a sound that must carry
// over, then unload the scene.
TEST_F(SoundManagerTest, SecondChannelSurvivesASceneChangeAndClearSoundsDropsFirst) {
  SoundManager* sm = SpawnManager();
  sm->PlayMusic("stage1music", true, 1.0f);
  sm->PlayFX("rain", SoundFXChannel::First, true, "sound", Vec2(), 1.0f);
  sm->PlayFX("star", SoundFXChannel::Third, false, "sound", Vec2(), 1.0f);
  Ref<SoundCell> first = sm->soundClips_ch1[0];

  // Unlike StopSfx, this does not wait for the next clean-up, so the Ref is already false with no
  // frame run in between.
  sm->ClearSounds();
  EXPECT_FALSE(first) << "cleared effects are destroyed at once";
  EXPECT_TRUE(sm->soundClips_ch1.empty());
  EXPECT_TRUE(sm->soundClips_ch3.empty());
  EXPECT_TRUE(sm->musicAudioOut->isPlaying()) << "music continues";

  // The consent dialog's sound starts just before the screen changes.
  sm->PlayFX("MoveOut", SoundFXChannel::Second, false, "sound", Vec2(), 0.5f);
  // A level sound started after the clear goes with its scene; its entry is then simply dropped.
  sm->PlayFX("rain", SoundFXChannel::First, true, "sound", Vec2(), 1.0f);
  Ref<SoundCell> second = sm->soundClips_ch2[0];
  // The unload is asynchronous, so frames have to run before the scene is gone. The rain object
  // goes with it, and the manager must cope with a list entry whose object has vanished.
  ASSERT_NE(engine_->scenes().UnloadSceneAsync("Level_1_1"), nullptr);
  Frames(2);
  EXPECT_FALSE(engine_->scenes().IsLoaded("Level_1_1"));
  ASSERT_TRUE(second);
  EXPECT_TRUE(SourceOf(second.get())->isPlaying());
  EXPECT_TRUE(sm->soundClips_ch1.empty());
  EXPECT_TRUE(sm->musicAudioOut->isPlaying());
}

// The static helpers check the mute switch before they create anything, whereas PlayFX does not
// and leaves the silence to the mixer.
TEST_F(SoundManagerTest, PlaySfxChannelNumbersAndMutedEffects) {
  SoundManager* sm = SpawnManager();
  EventRecorder events;
  struct Case {
    int channel;
    const char* expected;  // nullptr: nothing plays
  };
  // Numbers 1 to 4 select First to Super. Both neighbours of that range, 0 and 5, and a negative
  // number must play nothing.
  const Case cases[] = {{0, nullptr}, {1, "First"}, {2, "Second"}, {3, "Third"},
                        {4, "Super"}, {5, nullptr}, {-1, nullptr}};
  for (const Case& c : cases) {
    // The recorder keeps collecting, so it is emptied for each case to let the count of one refer
    // to that case alone.
    events.Clear();
    SoundManager::PlaySfx("star", 1.0f, "sound", false, c.channel);
    const auto sounds = events.OfKind("sound");
    if (!c.expected) {
      EXPECT_TRUE(sounds.empty()) << c.channel;
    } else {
      ASSERT_EQ(sounds.size(), 1u) << c.channel;
      EXPECT_EQ(sounds[0]["channel"], c.expected);
    }
  }
  // Empties the lists that the cases filled, so the size checks below count from zero.
  sm->ClearSounds();

  sm->MuteSFX();
  events.Clear();
  SoundManager::Click();
  SoundManager::PlaySfx("star", 1.0f, "sound", false, 1);
  SoundManager::PlaySfxAtPoint("star", Vec2(), 1.0f);
  EXPECT_TRUE(events.OfKind("sound").empty());
  EXPECT_TRUE(sm->soundClips_ch1.empty());
  EXPECT_TRUE(sm->soundClips_ch3.empty()) << "Click while effects are muted creates nothing";

  // Direct PlayFX still plays: the mixer keeps it silent.
  sm->PlayFX("star", SoundFXChannel::First, false, "sound", Vec2(), 1.0f);
  ASSERT_EQ(sm->soundClips_ch1.size(), 1u);
  AudioSource* direct = SourceOf(sm->soundClips_ch1[0].get());
  EXPECT_TRUE(direct->isPlaying());
  // Muting sets the mixer to -80 dB, which by the usual formula would still be a gain of 0.0001.
  // The exact 0 shows that this level counts as full silence.
  EXPECT_EQ(direct->EffectiveGain(), 0.0f);

  sm->UnMuteSFX();
  // The source's own volume is 1.0, so only the mixer's -10 dB remains, a factor of about 0.316.
  // The same source becomes audible without being started again.
  EXPECT_NEAR(direct->EffectiveGain(), DecibelsToGain(-10.0f), 1e-6f);
  SoundManager::Click();
  // Click plays on Third at volume 0.5 and picks one of two clips, so either name is accepted.
  ASSERT_EQ(sm->soundClips_ch3.size(), 1u);
  const std::string name = sm->soundClips_ch3[0]->gameObject()->name();
  EXPECT_TRUE(name == "sound_button_1" || name == "sound_button_2") << name;
  EXPECT_FLOAT_EQ(SourceOf(sm->soundClips_ch3[0].get())->volume(), 0.5f);
}

// The pick between the two clips varies from click to click, so the test checks the spread of many
// clicks and not a sequence.
TEST_F(SoundManagerTest, ClickPicksBothButtonSounds) {
  SpawnManager();
  EventRecorder events;
  for (int i = 0; i < 40; ++i) SoundManager::Click();
  int ones = 0, twos = 0;
  for (const auto& e : events.OfKind("sound")) {
    // The comparison adds 1 on a match and 0 otherwise.
    ones += e["clip"] == "button_1";
    twos += e["clip"] == "button_2";
  }
  // A sum of 40 means that no click was dropped and no third clip was used.
  EXPECT_EQ(ones + twos, 40);
  // If the picks are even and independent, about 20 fall on each side, and the chance that either
  // side gets five or fewer is roughly 1.4 in a million.
  EXPECT_GT(ones, 5);
  EXPECT_GT(twos, 5);
}

// A switch has three effects that must agree: the flag on the manager, the stored key (1 for
// muted, 0 for not) and the mixer level (-80 or -10 dB).
TEST_F(SoundManagerTest, MuteSwitchesAreStoredAndAppliedAgainBeforeAnyMusic) {
  SoundManager* sm = SpawnManager();
  EXPECT_FALSE(sm->musicMute);
  EXPECT_FLOAT_EQ(MixerDb("VolumeMusic"), -10.0f) << "unmuted is -10 dB";
  EXPECT_FLOAT_EQ(MixerDb("VolumeSFX"), -10.0f);

  EventRecorder events;
  sm->MuteMusic();
  EXPECT_TRUE(sm->musicMute);
  EXPECT_EQ(store_.GetInt("music"), 1);
  EXPECT_FLOAT_EQ(MixerDb("VolumeMusic"), -80.0f);
  sm->MuteSFX();
  EXPECT_EQ(store_.GetInt("sfx"), 1);
  EXPECT_FLOAT_EQ(MixerDb("VolumeSFX"), -80.0f);
  sm->UnMuteSFX();
  EXPECT_EQ(store_.GetInt("sfx"), 0);
  // The three events are MuteMusic, MuteSFX and UnMuteSFX. The recorder was created after the
  // manager had started, so nothing from start-up is counted.
  ASSERT_EQ(events.OfKind("mute").size(), 3u);
  EXPECT_EQ(events.OfKind("mute")[0]["what"], "music");
  EXPECT_EQ(events.OfKind("mute")[0]["muted"], true);

  // Restart the game with the same saves: music stays muted, and is muted before it starts.
  StopGame();
  StartGame();
  // Created before the manager this time, so that the events of its start-up are recorded too.
  EventRecorder restart;
  std::vector<float> volumeWhenMusicStarted;
  // Listeners run while the event is being logged, so this reads the mixer level at the moment
  // music starts. Reading it after the frames would not show whether the mute came first.
  const int probe = EventLog::AddListener([&](const nlohmann::json& e) {
    if (e["kind"] == "music") volumeWhenMusicStarted.push_back(MixerDb("VolumeMusic"));
  });
  SoundManager* again = SpawnManager();  // the prefab starts "music" on start-up
  Frames(2);
  // The listener refers to a local vector and to this fixture, so it must be gone before either
  // is.
  EventLog::RemoveListener(probe);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->musicMute);
  EXPECT_FALSE(again->sfxMute);
  ASSERT_EQ(volumeWhenMusicStarted.size(), 1u);
  EXPECT_FLOAT_EQ(volumeWhenMusicStarted[0], -80.0f);
  const auto kinds = restart.Kinds();
  // If no mute event was logged, find returns the end and the comparison below fails, as it
  // should.
  const auto firstMute = std::find(kinds.begin(), kinds.end(), "mute");
  const auto firstMusic = std::find(kinds.begin(), kinds.end(), "music");
  EXPECT_LT(firstMute - kinds.begin(), firstMusic - kinds.begin());
  EXPECT_EQ(again->musicAudioOut->clip()->name(), "music");
  // The source keeps its volume of 0.4 while the gain is 0. The mute lives in the mixer alone, so
  // unmuting has no volume to restore.
  EXPECT_FLOAT_EQ(again->musicAudioOut->volume(), 0.4f);
  EXPECT_EQ(again->musicAudioOut->EffectiveGain(), 0.0f);
}

}  // namespace
}  // namespace hs::test
