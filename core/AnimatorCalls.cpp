/*
 * Guards animator calls in layers: PlayState asks CanPlay, which asks Animates, so a state starts
 * only when every check holds.
 */
#include "core/AnimatorCalls.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/engine/Engine.h"

namespace hs::flow {

Animator* FindAnimator(const GameObject& object) { return object.GetComponent<Animator>(); }

bool Animates(const Animator* animator) {
  // The null test must come first, since the later checks dereference the pointer.
  return animator && animator->isValid() && animator->isActiveAndEnabled() &&
         animator->engine().GetSystem<AnimationSystem>() != nullptr;
}

bool CanPlay(const Animator* animator, const std::string& state) {
  return Animates(animator) && animator->HasState(state);
}

bool PlayState(Animator* animator, const std::string& state) {
  if (!CanPlay(animator, state)) return false;
  animator->Play(state);
  return true;
}

// Needs only a non-null animator, so true does not mean that it is running.
bool SetIntegerParameter(Animator* animator, const std::string& name, int value) {
  if (!animator) return false;
  animator->SetInteger(name, value);
  return true;
}

}  // namespace hs::flow
