/*
 * Plays the "flash" state on request, looking the animator up again if none is held yet.
 */
#include "level/Flash.h"

#include "platform/anim/Animator.h"

namespace hs {

void Flash::Reflect(TypeBuilder<Flash>& t) { t.Method("DoFlash", &Flash::DoFlash); }

void Flash::Start() { ani = GetComponent<Animator>(); }

void Flash::DoFlash() {
  if (!ani) ani = GetComponent<Animator>();
  if (ani) ani->Play("flash");
}

}  // namespace hs
