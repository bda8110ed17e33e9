#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"

namespace hs {

void AnimationSystem::LateFrame(Engine& engine) {
  const float scaled = engine.time().deltaTime;
  const float unscaled = engine.time().unscaledDeltaTime;
  // By index over the count at the start: events may add components (the list may grow and
  // move) and destroyed ones leave empty slots until the end of the frame. Animators created
  // by an event start with the next frame.
  const size_t n = engine.allComponents().size();
  for (size_t i = 0; i < n && i < engine.allComponents().size(); ++i) {
    auto* a = dynamic_cast<Animator*>(engine.allComponents()[i]);
    if (a && a->isActiveAndEnabled()) a->Advance(a->unscaledTime ? unscaled : scaled);
  }
  Tween::Advance(engine, scaled, unscaled);
}

}  // namespace hs
