#include "audio/SoundButton.h"

#include "audio/SoundManager.h"
#include "platform/engine/Registry.h"

namespace hs {

namespace {
void Show(const Ref<GameObject>& icon, bool shown) {
  if (GameObject* o = icon.get()) o->SetActive(shown);
}
}  // namespace

void SoundButton::Reflect(TypeBuilder<SoundButton>& t) {
  t.Field("iconMusic", &SoundButton::iconMusic);
  t.Field("iconSound", &SoundButton::iconSound);
  t.Field("iconMute", &SoundButton::iconMute);
  t.Method("BT_Click", &SoundButton::BT_Click);
  t.Method("ManualUpdate", &SoundButton::ManualUpdate);
  t.Method("SetMute", &SoundButton::SetMute);
}

void SoundButton::OnEnable() { ManualUpdate(); }

void SoundButton::SetMute(int type) {
  if (type < 0 || type > 2) return;
  Show(iconMute, type == 0);
  Show(iconSound, type == 1);
  Show(iconMusic, type == 2);
}

void SoundButton::ManualUpdate() {
  SoundManager* manager = SoundManager::instance.get();
  if (!manager) return;
  if (manager->musicMute && manager->sfxMute) {
    SetMute(0);
  } else if (manager->musicMute) {
    SetMute(1);
  } else if (!manager->sfxMute) {
    SetMute(2);
  }
  // Music on with effects off: the button never makes that state, so it leaves the icons alone.
}

void SoundButton::BT_Click() {
  if (SoundManager* manager = SoundManager::instance.get()) {
    if (!manager->musicMute) {
      manager->MuteMusic();
      SetMute(1);
    } else if (manager->sfxMute) {
      manager->UnMuteSFX();
      manager->UnMuteMusic();
      SetMute(2);
    } else {
      manager->MuteSFX();
      SetMute(0);
    }
  }
  // After the switch: heard when effects are on again, silent after turning everything off.
  SoundManager::Click();
}

}  // namespace hs
