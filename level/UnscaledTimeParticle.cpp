/*
 * Steps the particles by unscaled time only below a time scale of 0.01; otherwise it does nothing.
 */
#include "level/UnscaledTimeParticle.h"

#include "platform/engine/Time.h"
#include "platform/render/ParticleSystem.h"

namespace hs {

void UnscaledTimeParticle::Update() {
  if (Time::timeScale() >= 0.01f) return;
  if (auto* ps = GetComponent<ParticleSystem>()) ps->Simulate(Time::unscaledDeltaTime(), true, false);
}

}  // namespace hs
