/*
 * Polls the stored "newItem" count every frame and switches the badge object only when its own
 * active flag differs.
 */
#include "menus/BT_Award.h"

#include "platform/engine/GameObject.h"
#include "platform/storage/PrefStore.h"

namespace hs {

void BT_Award::Reflect(TypeBuilder<BT_Award>& t) { t.Field("newItem", &BT_Award::newItem); }

void BT_Award::Update() {
  GameObject* badge = newItem.get();
  if (!badge) return;
  const bool shown = Prefs::GetInt("newItem") > 0;
  if (badge->activeSelf() != shown) badge->SetActive(shown);
}

}  // namespace hs
