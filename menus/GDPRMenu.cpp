#include "menus/GDPRMenu.h"

#include "audio/SoundManager.h"
#include "core/FlowAudio.h"
#include "menus/SmallDialogs.h"
#include "platform/engine/Engine.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/RewardedAds.h"
#include "platform/storage/PrefStore.h"
#include "services/LinksManager.h"
#include "platform/engine/Registry.h"

namespace hs {

void GDPRMenu::Reflect(TypeBuilder<GDPRMenu>& t) {
  t.Inherit<Menu>();
  t.Method("Show", &GDPRMenu::Show);
  t.Method("BT_Ok", &GDPRMenu::BT_Ok);
  t.Method("BT_Terms", &GDPRMenu::BT_Terms);
  t.Method("BT_Privacy", &GDPRMenu::BT_Privacy);
}

void GDPRMenu::Show() {
  if (Prefs::GetInt("gdpr") != 0) {
    // The ad library forgets between runs; the consent given once stays given.
    PlatformServices::Of(engine()).ads().SetHasUserConsent(Prefs::GetInt("gdpr") == 1);
    return;
  }
  Prefs::SetInt("bootup_promo", 0);
  closing_ = false;
  Menu::Show();
}

void GDPRMenu::BT_Ok() {
  if (closing_) return;  // one answer, one sound, however fast the second press
  closing_ = true;
  PlatformServices::Of(engine()).ads().SetHasUserConsent(true);
  Prefs::SetInt("gdpr", 1);
  dialogs::CloseAnimated(*this);
  flow::Click();
  // PlaySfx numbers the channels from 1: 2 is Second.
  SoundManager::PlaySfx("MoveOut", 0.5f, "sound", false, 2);
}

void GDPRMenu::BT_Terms() {
  flow::Click();
  if (LinksManager* links = LinksManager::instance.get()) links->TermsConditions();
}

void GDPRMenu::BT_Privacy() {
  flow::Click();
  if (LinksManager* links = LinksManager::instance.get()) links->PrivacyPolicy();
}

}  // namespace hs
