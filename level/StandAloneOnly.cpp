/*
 * Switches its object off in Awake if a game manager exists by then.
 */
#include "level/StandAloneOnly.h"

#include "core/GameManager.h"

namespace hs {

void StandAloneOnly::Awake() {
  if (GameManager::instance) go().SetActive(false);
}

}  // namespace hs
