// How the menu framework and the preloader reach the animator on their own object. Everything
// goes through these few calls so the components never depend on how the animator is found.
#pragma once

#include "platform/anim/Animator.h"

#include <string>

namespace hs::flow {

/// The animator on the object, or nullptr.
Animator* FindAnimator(const GameObject& object);
/// Plays a state from its beginning; false when there is no animator that can play it (the
/// caller then finishes the step itself, so missing animation data never hangs the game).
bool PlayState(Animator* animator, const std::string& state);
/// Sets an integer parameter; false without a usable animator.
bool SetIntegerParameter(Animator* animator, const std::string& name, int value);

}  // namespace hs::flow
