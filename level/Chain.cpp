#include "level/Chain.h"

#include "level/RopeCreator.h"
#include "platform/engine/Registry.h"

namespace hs {

void Chain::Reflect(TypeBuilder<Chain>& t) {
  t.Field("cutted", &Chain::cutted);
  t.Method("Cut", &Chain::Cut);
}

void Chain::Cut() {
  if (cutted) return;
  cutted = true;
  // After a rope's cut its links hang under "Rope1" or "Rope2", which carry no rope: a later cut
  // of those links only marks them.
  GameObject* parent = go().parent();
  if (!parent) return;
  if (auto* rope = parent->GetComponent<RopeCreator>()) rope->Cut(gameObject());
}

}  // namespace hs
