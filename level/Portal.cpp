/*
 * Sends the Boy's or Girl's blob to another object that shares this portal's tag. Awake finds both
 * blobs and the partner once and tints the pair mark; OnTriggerEnter2D relies on those references
 * and does nothing without a partner.
 */
#include "level/Portal.h"

#include "level/Blob.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

namespace hs {

void Portal::Reflect(TypeBuilder<Portal>& t) {
  t.Field("pairMark", &Portal::pairMark);
  t.Field("pairColours", &Portal::pairColours);
}

int Portal::PairNumber(const std::string& tag) {
  long long number = 0;
  bool any = false;
  for (char c : tag) {
    if (c < '0' || c > '9') continue;
    any = true;
    // Capping at every digit keeps a long digit run from overflowing. For "PortalPair12" the
    // number goes 1, then 12.
    number = std::min<long long>(number * 10 + (c - '0'), 1000000);
  }
  // The result is at least 1, so Awake can subtract 1 for an index.
  return any && number > 0 ? static_cast<int>(number) : 1;
}

void Portal::Awake() {
  if (GameObject* boy = engine().FindWithTag("Boy")) blobBoy = boy->GetComponent<Blob>();
  if (GameObject* girl = engine().FindWithTag("Girl")) blobGirl = girl->GetComponent<Blob>();
  for (GameObject* o : engine().FindGameObjectsWithTag(go().tag())) {
    // If several others share the tag, the last one listed wins.
    if (o != gameObject()) otherPortal = o;
  }
  if (pairMark && !pairColours.empty()) {
    const size_t pair = static_cast<size_t>(PairNumber(go().tag()) - 1);
    pairMark->color = pairColours[pair % pairColours.size()];
  }
}

void Portal::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !other->gameObject() || !otherPortal) return;
  const std::string& name = other->gameObject()->name();
  // Only the central bodies jump; the outer parts of a soft body never trigger a portal.
  if (name.find("BlobBoy Ref Point 0 Central Ref Point") != std::string::npos && blobBoy &&
      !blobBoy->isTeleported) {
    // While isTeleported is set, arriving in the partner cannot send the blob straight back.
    blobBoy->DoTeleport(otherPortal->position());
  }
  if (name.find("BlobGirl Ref Point 0 Central Ref Point") != std::string::npos && blobGirl &&
      !blobGirl->isTeleported) {
    blobGirl->DoTeleport(otherPortal->position());
  }
}

}  // namespace hs
