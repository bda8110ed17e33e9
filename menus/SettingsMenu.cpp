#include "menus/SettingsMenu.h"

#include "core/FlowAudio.h"
#include "localisation/LocalisationManager.h"
#include "localisation/LocalisedText.h"
#include "menus/SmallDialogs.h"
#include "platform/engine/Engine.h"
#include "services/LinksManager.h"
#include "platform/engine/Registry.h"

namespace hs {

void SettingsMenu::Reflect(TypeBuilder<SettingsMenu>& t) {
  t.Inherit<Menu>();
  t.Method("BT_Credits", &SettingsMenu::BT_Credits);
  t.Method("BT_Privacy", &SettingsMenu::BT_Privacy);
  t.Method("BT_Terms", &SettingsMenu::BT_Terms);
  t.Method("BT_NextLang", &SettingsMenu::BT_NextLang);
  t.Method("BT_PrevLang", &SettingsMenu::BT_PrevLang);
}

void SettingsMenu::BT_Credits() {
  flow::Click();
  dialogs::HideMenu(&MenuManager::settingsMenu);
  dialogs::ShowMenu(&MenuManager::creditsMenu);
}

void SettingsMenu::BT_Privacy() {
  flow::Click();
  if (LinksManager* links = LinksManager::instance.get()) links->PrivacyPolicy();
}

void SettingsMenu::BT_Terms() {
  flow::Click();
  if (LinksManager* links = LinksManager::instance.get()) links->TermsConditions();
}

void SettingsMenu::BT_NextLang() {
  flow::Click();
  LocalisationManager::NextLangugage();
  AfterLanguageChange();
}

void SettingsMenu::BT_PrevLang() {
  flow::Click();
  LocalisationManager::PrevLangugage();
  AfterLanguageChange();
}

void SettingsMenu::AfterLanguageChange() {
  // Labels that refresh only when enabled would keep the old language on screen until the player
  // leaves and comes back; everything the player can see follows the choice at once.
  for (LocalisedText* label : engine().FindObjectsOfType<LocalisedText>()) label->Refresh();
  if (Menu* main = dialogs::MenuOf(&MenuManager::mainMenu)) main->go().SendMessage("ChangeGameName");
}

}  // namespace hs
