/*
 * Copies the game manager's current level into the text on the same object every frame; without a
 * text or a manager, the label is left as it is.
 */
#include "menus/CurrLevel.h"

#include "core/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/ui/Text.h"

#include <string>

namespace hs {

void CurrLevel::Awake() {
  text_ = GetComponent<Text>();
  if (!text_) LogError("MENUS", Cat(go().name(), ": the level number needs a text on its object"));
}

void CurrLevel::LateUpdate() {
  Text* text = text_.get();
  const GameManager* gm = GameManager::instance.get();
  if (!text || !gm) return;
  text->SetText(std::to_string(gm->currentLevel));
}

}  // namespace hs
