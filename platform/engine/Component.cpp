/*
 * Gives a component its link to the engine: enabling, routines and delayed calls are checked here
 * and then handed to the Engine, which keeps the lists and the clock. All of it goes through the
 * owner object, so the calls without a gameObject_ check need a component that is already
 * attached.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace hs {

Component::~Component() {
  if (gameObject_) gameObject_->engine().ComponentWillDie(this);
}

const std::string& Component::typeName() const {
  static const std::string kUnregistered = "Component";
  return type_ ? type_->name : kUnregistered;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
  // The engine's lists are updated before the callback, and the callback flag is set before the
  // call, so an OnEnable that disables its own component gets exactly one OnDisable. A start
  // queued after that is skipped by RunStarts.
  engine().ComponentActivityChanged(this);
  if (enabled && !enabledCallbackState_) {
    enabledCallbackState_ = true;
    OnEnable();
    engine().QueueStart(this);
  } else if (!enabled && enabledCallbackState_) {
    enabledCallbackState_ = false;
    OnDisable();
  }
}

RoutineId Component::StartCoroutine(Routine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    LogError("ENGINE", Cat("routine not started: ", gameObject_ ? gameObject_->Path() : std::string("?"),
                           " is inactive"));
    return 0;
  }
  return engine().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
  if (gameObject_) engine().StopRoutine(id);
}

void Component::StopAllCoroutines() {
  if (gameObject_) engine().StopRoutinesOf(this);
}

// The method is looked up by name when the call fires. The -1.0 means no repeat, since only a
// positive value repeats.
void Component::Invoke(const std::string& method, float seconds) {
  Ref<Component> self(this);
  engine().AddDelayedCall(this, method, seconds, -1.0, [self, method] {
    if (Component* c = self.get()) {
      if (!CallMethod(*c, method)) LogError("ENGINE", Cat("Invoke: ", c->typeName(), " has no method ", method));
    }
  });
}

void Component::Invoke(std::function<void()> fn, float seconds, std::string key) {
  engine().AddDelayedCall(this, std::move(key), seconds, -1.0, std::move(fn));
}

// With seconds 2 and repeatRate 0.5 the call is due at 2.0, 2.5, 3.0 and so on after now.
void Component::InvokeRepeating(const std::string& method, float seconds, float repeatRate) {
  Ref<Component> self(this);
  engine().AddDelayedCall(this, method, seconds, repeatRate, [self, method] {
    if (Component* c = self.get()) CallMethod(*c, method);
  });
}

void Component::CancelInvoke() { engine().CancelDelayedCalls(this, nullptr); }

void Component::CancelInvoke(const std::string& keyOrMethod) { engine().CancelDelayedCalls(this, &keyOrMethod); }

bool Component::IsInvoking(const std::string& keyOrMethod) const {
  return gameObject_ && engine().HasDelayedCall(this, keyOrMethod);
}

}  // namespace hs
