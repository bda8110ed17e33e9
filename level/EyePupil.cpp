/*
 * Sets the pupil from its saved rest position each time, so offsets never add up; at 90 degrees it
 * sits radius above rest.
 */
#include "level/EyePupil.h"

#include "platform/engine/Registry.h"

#include <cmath>

namespace hs {

void EyePupil::Reflect(TypeBuilder<EyePupil>& t) {
  t.Field("look", &EyePupil::look);
  t.Field("radius", &EyePupil::radius);
}

void EyePupil::Awake() { rest_ = go().localPosition(); }

void EyePupil::LateUpdate() {
  if (!look) return;
  const float a = look->rotation() * kDeg2Rad;
  go().SetLocalPosition(rest_ + Vec2{std::cos(a), std::sin(a)} * radius);
}

}  // namespace hs
