/*
 * Writes the player's star total into the Text beside it on each LateUpdate.
 */
#include "menus/TotalStars.h"

#include "core/Progress.h"
#include "platform/ui/Text.h"
#include "platform/engine/Registry.h"

#include <string>

namespace hs {

void TotalStars::Reflect(TypeBuilder<TotalStars>&) {}

void TotalStars::Awake() { text_ = GetComponent<Text>(); }

void TotalStars::LateUpdate() {
  // Argument 0 asks for all stages together; WinMenu passes a stage number from 1 up for one
  // world.
  if (Text* t = text_.get()) t->SetText(std::to_string(Progress::TotalStars(0)));
}

}  // namespace hs
