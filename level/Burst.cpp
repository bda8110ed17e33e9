/*
 * Flags the level as lost, with the reason "popped", when a Universe exists.
 */
#include "level/Burst.h"

#include "level/Universe.h"

namespace hs {

void Burst::Reflect(TypeBuilder<Burst>& t) { t.Method("Lose", &Burst::Lose); }

void Burst::Lose() {
  if (Universe::instance) Universe::instance->FlagLose("popped");
}

}  // namespace hs
