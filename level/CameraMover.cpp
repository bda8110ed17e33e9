/*
 * Slides the background ten units left for every unit its object moves right.
 */
#include "level/CameraMover.h"

#include "level/Background.h"

namespace hs {

void CameraMover::Update() {
  Background* b = Background::instance.get();
  if (!b || !b->bg) return;
  const Vec2 p = b->bg->position();
  b->bg->SetPosition({-700.0f - 10.0f * go().position().x, p.y});
}

}  // namespace hs
