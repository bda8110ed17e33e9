/*
 * Fills the version label from the translated word and the GameManager's version, again on each
 * enable, so a changed language is picked up then.
 */
#include "menus/VersionText.h"

#include "core/GameManager.h"
#include "localisation/LocalisationManager.h"
#include "platform/ui/Text.h"
#include "platform/engine/Registry.h"

namespace hs {

void VersionText::Reflect(TypeBuilder<VersionText>&) {}

void VersionText::OnEnable() {
  Text* label = GetComponent<Text>();
  const GameManager* gm = GameManager::instance.get();
  // Without a label or a GameManager the existing text stays as it is.
  if (!label || !gm) return;
  const std::string prefix = LocalisationManager::GetValue("version").value_or("Version");
  label->SetFont(LocalisationManager::LabelFont());
  label->SetText(prefix + " " + gm->version);
}

}  // namespace hs
