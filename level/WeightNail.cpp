/*
 * Applies the sprite setting and readies the nail's own hinge in Awake; tying and dropping ropes
 * is inherited from Weight.
 */
#include "level/WeightNail.h"

#include "platform/engine/Registry.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/render/SpriteRenderer.h"

namespace hs {

void WeightNail::Reflect(TypeBuilder<WeightNail>& t) {
  t.Inherit<Weight>();
  t.Field("isHiden", &WeightNail::isHiden);
  t.Field("joint", &WeightNail::joint);
}

void WeightNail::Awake() {
  if (auto* sprite = GetComponent<SpriteRenderer>()) sprite->SetEnabled(!isHiden);
  // A joint assigned in the scene wins over the lookup.
  if (!joint) joint = GetComponent<HingeJoint2D>();
  if (joint) joint->SetAutoConfigureConnectedAnchor(false);
}

}  // namespace hs
