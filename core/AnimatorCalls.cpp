#include "core/AnimatorCalls.h"

#include "platform/engine/Registry.h"

namespace hs::flow {

// The animator's playback is not linked into the build yet, so it is reached through the
// methods its type registers; scenes cannot hold an animator until that type is registered.
// The type check of the downcast needs the animator's type information, which only its (not yet
// linked) implementation provides; the registered name already guarantees the type.
__attribute__((no_sanitize("vptr"))) Animator* FindAnimator(const GameObject& object) {
  return static_cast<Animator*>(object.GetComponentByTypeName("Animator"));
}

bool PlayState(Animator* animator, const std::string& state) {
  return animator && CallMethod(*animator, "Play", state);
}

bool SetIntegerParameter(Animator* animator, const std::string& name, int value) {
  return animator && CallMethod(*animator, "SetInteger", Json{{"name", name}, {"value", value}});
}

}  // namespace hs::flow
