// How the menu framework and the preloader drive the animator on their own object, and decide
// whether it can be relied on to make its end-of-animation calls.
#pragma once

#include "platform/anim/Animator.h"

#include <string>

namespace hs::flow {

/// The animator on the object, or nullptr.
Animator* FindAnimator(const GameObject& object);
/// True when the animator runs: a loaded controller, active and enabled, and the engine advances
/// animators (tests and tools may run without the animation system).
bool Animates(const Animator* animator);
/// True when the animator will play `state` and make the calls at its end: it has a loaded
/// controller with that state, it is active and enabled, and the engine advances animators.
bool CanPlay(const Animator* animator, const std::string& state);
/// Plays a state from its beginning; false (nothing played) when CanPlay is false, so the caller
/// finishes the step itself and missing animation data never hangs the game.
bool PlayState(Animator* animator, const std::string& state);
/// Sets an integer parameter; false without an animator.
bool SetIntegerParameter(Animator* animator, const std::string& name, int value);

}  // namespace hs::flow
