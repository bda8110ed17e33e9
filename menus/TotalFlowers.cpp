/*
 * Keeps a label showing the number of super flowers; the counting itself is left to TreeFlower.
 */
#include "menus/TotalFlowers.h"

#include "menus/TreeFlower.h"
#include "platform/ui/Text.h"
#include "platform/engine/Registry.h"

#include <string>

namespace hs {

void TotalFlowers::Reflect(TypeBuilder<TotalFlowers>&) {}

void TotalFlowers::Awake() { text_ = GetComponent<Text>(); }

int TotalFlowers::GetCountFlowers() { return TreeFlower::GetCountFlowers(); }

// Recounts on each pass, so a newly stored flower appears without any notification.
void TotalFlowers::LateUpdate() {
  if (Text* t = text_.get()) t->SetText(std::to_string(GetCountFlowers()));
}

}  // namespace hs
