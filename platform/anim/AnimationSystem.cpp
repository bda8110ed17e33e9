#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"
#include "platform/anim/Tween.h"

namespace hs {

void AnimationSystem::LateFrame(Engine& engine) {
  const float scaled = engine.time().deltaTime;
  const float unscaled = engine.time().unscaledDeltaTime;
  // The animators active at the start, in creation order: events may add, deactivate or destroy
  // animators; the ones created by an event start with the next frame.
  engine.ForEachActive<Animator>([&](Animator& a) { a.Advance(a.unscaledTime ? unscaled : scaled); });
  Tween::Advance(engine, scaled, unscaled);
}

}  // namespace hs
