// The three-state sound switch.
#include "audio/SoundButton.h"

#include "platform/engine/EventLog.h"
#include "tests/game_audio/GameAudioFixture.h"

#include <gtest/gtest.h>

namespace hs::test {
namespace {

class SoundButtonTest : public GameAudioTest {
 protected:
  /// A button with its three icons, built inactive and then shown, as a menu would show it.
  SoundButton* MakeButton() {
    GameObject* button = engine_->CreateObject("SoundButton");
    button->SetActive(false);
    auto* b = button->AddComponent<SoundButton>();
    b->iconMusic = engine_->CreateChild("IconMusic", button);
    b->iconSound = engine_->CreateChild("IconSound", button);
    b->iconMute = engine_->CreateChild("IconMute", button);
    button->SetActive(true);
    return b;
  }
  static std::string Shown(const SoundButton& b) {
    std::string shown;
    if (b.iconMusic->activeSelf()) shown += "music ";
    if (b.iconSound->activeSelf()) shown += "sound ";
    if (b.iconMute->activeSelf()) shown += "mute ";
    return shown;
  }
};

TEST_F(SoundButtonTest, ThreeClicksCycleTheStatesAndClickWhereEffectsAreOn) {
  SoundManager* sm = SpawnManager();
  SoundButton* button = MakeButton();
  EXPECT_EQ(Shown(*button), "music ") << "first start: everything on";

  struct Step {
    const char* shown;
    int musicKey, sfxKey;
    int clicksHeard;  // button sounds started so far
  };
  const Step steps[] = {
      {"sound ", 1, 0, 1},
      {"mute ", 1, 1, 1},  // the click after turning everything off is silent
      {"music ", 0, 0, 2},
  };
  EventRecorder events;
  for (const Step& s : steps) {
    button->BT_Click();
    EXPECT_EQ(Shown(*button), s.shown);
    EXPECT_EQ(store_.GetInt("music"), s.musicKey) << s.shown;
    EXPECT_EQ(store_.GetInt("sfx"), s.sfxKey) << s.shown;
    EXPECT_EQ(static_cast<int>(events.OfKind("sound").size()), s.clicksHeard) << s.shown;
  }
  EXPECT_FALSE(sm->musicMute);
  EXPECT_FALSE(sm->sfxMute);
}

TEST_F(SoundButtonTest, ShowsTheStoredStateAndIgnoresWhatItCannotShow) {
  store_.SetInt("music", 1);
  SoundManager* sm = SpawnManager();
  SoundButton* button = MakeButton();
  EXPECT_EQ(Shown(*button), "sound ");

  button->SetMute(7);
  EXPECT_EQ(Shown(*button), "sound ") << "an unknown state changes nothing";
  button->SetMute(0);
  EXPECT_EQ(Shown(*button), "mute ");

  // Music on with effects muted is not a state of the button: the icons stay as they are.
  sm->UnMuteMusic();
  sm->MuteSFX();
  button->ManualUpdate();
  EXPECT_EQ(Shown(*button), "mute ");

  // Shown again (enabled), it reads the switches anew.
  sm->UnMuteSFX();
  button->go().SetActive(false);
  button->go().SetActive(true);
  EXPECT_EQ(Shown(*button), "music ");
}

TEST_F(SoundButtonTest, WithoutAManagerTheButtonDoesNothing) {
  SoundButton* button = MakeButton();
  EXPECT_EQ(Shown(*button), "music sound mute ") << "icons stay as the scene made them";
  button->BT_Click();
  EXPECT_EQ(Shown(*button), "music sound mute ");
  EXPECT_FALSE(store_.HasKey("music"));
}

}  // namespace
}  // namespace hs::test
