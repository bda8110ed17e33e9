#include "level/Portal.h"

#include "level/Blob.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"

namespace hs {

void Portal::Reflect(TypeBuilder<Portal>&) {}

void Portal::Awake() {
  if (GameObject* boy = engine().FindWithTag("Boy")) blobBoy = boy->GetComponent<Blob>();
  if (GameObject* girl = engine().FindWithTag("Girl")) blobGirl = girl->GetComponent<Blob>();
  for (GameObject* o : engine().FindGameObjectsWithTag(go().tag())) {
    if (o != gameObject()) otherPortal = o;
  }
}

void Portal::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !other->gameObject() || !otherPortal) return;
  const std::string& name = other->gameObject()->name();
  // Only the central bodies jump; the outer parts of a soft body never trigger a portal.
  if (name.find("BlobBoy Ref Point 0 Central Ref Point") != std::string::npos && blobBoy &&
      !blobBoy->isTeleported) {
    blobBoy->DoTeleport(otherPortal->position());
  }
  if (name.find("BlobGirl Ref Point 0 Central Ref Point") != std::string::npos && blobGirl &&
      !blobGirl->isTeleported) {
    blobGirl->DoTeleport(otherPortal->position());
  }
}

}  // namespace hs
