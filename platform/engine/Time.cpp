#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ProcessState.h"

namespace hs {

namespace {
TimeState& T() {
  static TimeState fallback;
  static const bool reset = ResetWhenEnginesEnd([] { fallback = TimeState(); });
  (void)reset;
  Engine* e = Engine::Current();
  return e ? e->time() : fallback;
}
}  // namespace

double Time::time() { return T().time; }
double Time::unscaledTime() { return T().unscaledTime; }
double Time::fixedTime() { return T().fixedTime; }
float Time::deltaTime() {
  const TimeState& t = T();  // asked by many components every frame: the engine is found once
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) {
  // Through the freeze: a frozen game stays frozen and takes the new scale when it resumes.
  if (Engine* e = Engine::Current()) {
    e->freeze().SetNormalTimeScale(scale);
  } else {
    T().timeScale = scale < 0.0f ? 0.0f : scale;
  }
}
long long Time::frameCount() { return T().frameCount; }
double Time::realtimeSinceStartup() { return T().unscaledTime; }

}  // namespace hs
