/*
 * Registers the fields that renderers share for reflection, and sums local z up the parent chain
 * for draw ordering.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/Registry.h"

namespace hs {

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
  t.Field("sortingOrder", &Renderer::sortingOrder);
  t.Field("material", &Renderer::material);
}

float WorldZ(const GameObject& object) {
  float z = 0.0f;
  for (const GameObject* o = &object; o; o = o->parent()) z += o->localZ();
  return z;
}

}  // namespace hs
