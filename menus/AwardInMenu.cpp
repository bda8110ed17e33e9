#include "menus/AwardInMenu.h"

#include "localisation/LocalisationManager.h"
#include "menus/NameNumber.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AwardGUI.h"
#include "services/SocialManager.h"

namespace hs {

void AwardInMenu::Reflect(TypeBuilder<AwardInMenu>& t) {
  t.Field("name", &AwardInMenu::name);
  t.Field("description", &AwardInMenu::description);
  t.Field("icon", &AwardInMenu::icon);
  t.Field("awardIcon", &AwardInMenu::awardIcon);
  t.Field("awardIcon_Lock", &AwardInMenu::awardIcon_Lock);
}

void AwardInMenu::Awake() { numberOfLevel = NumberFromName(go().name()).value_or(0); }

void AwardInMenu::OnEnable() {
  // Rows are enabled once while the scene is built, before the manager exists; the menu fills
  // them again each time it is shown.
  SocialManager* social = SocialManager::instance.get();
  if (!social) return;
  const AchievementEntry* entry = social->getAchievementByNumber(numberOfLevel);
  if (!entry) {
    // The table must cover every row; a row without an award shows nothing rather than a stranger's.
    LogError("AWARDS", Cat("row \"", go().name(), "\" has no award ", numberOfLevel, " in the table"));
    go().SetActive(false);
    return;
  }
  const bool open = entry->isOpen;
  if (Button* b = icon.get()) b->SetInteractable(open);
  if (Image* i = awardIcon.get()) {
    i->SetSprite(entry->localImage);
    i->go().SetActive(open);
  }
  if (Image* lock = awardIcon_Lock.get()) lock->go().SetActive(!open);

  std::string title = entry->localName;
  std::string text = entry->localDescription;
  if (social->isLocalised) {
    const std::string font = AwardFont();
    if (Text* t = name.get()) t->SetFont(font);
    if (Text* t = description.get()) t->SetFont(font);
    if (auto v = LocalisationManager::GetValue(entry->localised_Name)) title = *v;
    if (auto v = LocalisationManager::GetValue(entry->localised_Description)) text = *v;
  }
  if (Text* t = name.get()) t->SetText(title);
  if (Text* t = description.get()) t->SetText(text);
}

}  // namespace hs
