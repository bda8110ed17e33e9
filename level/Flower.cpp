/*
 * Runs a flower that is either collected once or, if timed, wilts when its countdown ends. Awake
 * must run before StartTimer, since it derives the tick length and the full time by which Tick
 * drains the ring. Both endings set isStarCollected, so a wilted flower can no longer be
 * collected.
 */
#include "level/Flower.h"

#include "audio/SoundManager.h"
#include "level/Universe.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"

namespace hs {

void Flower::Reflect(TypeBuilder<Flower>& t) {
  t.Field("ani", &Flower::ani);
  t.Field("super_flower", &Flower::super_flower);
  t.Field("isTimer", &Flower::isTimer);
  t.Field("time", &Flower::time);
  t.Field("scale", &Flower::scale);
  t.Method("Collect", &Flower::Collect);
  t.Method("StartTimer", &Flower::StartTimer);
  t.Method("Destroy", &Flower::Destroy);
}

void Flower::Awake() {
  if (!ani) ani = GetComponent<Animator>();
  if (isTimer) {
    // A time of 5 gives ticks of 0.02 seconds, about 250 in all; a longer time gives shorter
    // ticks. With zero time s stays 0, which is harmless because Tick's loop is then skipped.
    if (time > 0.0f) s = (1.0f / time) / 10.0f;
  } else if (scale) {
    scale->fillAmount = 0.0f;
  }
  full = time;
}

void Flower::StartTimer() {
  if (isTimer) StartCoroutine(Tick());
}

Routine Flower::Tick() {
  // Each tick is due s seconds after the previous one was due, so the countdown keeps game time
  // even though a wait can only end on a frame.
  double due = Time::time();
  while (time > 0.0f) {
    due += s;
    co_await WaitForSeconds(due - Time::time());
    time -= s;
    if (scale && full > 0.0f) scale->fillAmount = scale->fillAmount - s / full;
  }
  isStarCollected = true;
  // The last tick can carry the time slightly below zero.
  time = 0.0f;
  if (ani) ani->Play("hide");
  EventLog::Emit("wilt", {{"flower", go().name()}});
}

void Flower::Collect() {
  // Repeated calls must not count the same flower twice.
  if (isStarCollected) return;
  isStarCollected = true;
  if (ani) ani->Play("collect");
  SoundManager* sound = SoundManager::instance.get();
  if (super_flower) {
    if (sound) sound->PlayFX("collect_super_flower", SoundFXChannel::First, false, "sound", {0, 0}, 0.5f);
    if (Universe::instance) Universe::instance->superStarCollected = true;
  } else {
    if (sound) sound->PlayFX("collect_flower", SoundFXChannel::First, false, "sound", {0, 0}, 0.2f);
    if (Universe::instance) Universe::instance->countOfStars += 1;
  }
  EventLog::Emit("collect", {{"flower", go().name()}, {"super", super_flower}});
}

void Flower::Destroy() { go().SetActive(false); }

}  // namespace hs
