#include "platform/anim/Tween.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ProcessState.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace hs {

namespace {

struct TweenEntry {
  TweenId id = 0;
  Ref<GameObject> object;
  const GameObject* owner = nullptr;  // identity only, for lookups after the object is gone
  float from = 0.0f;
  float to = 0.0f;
  float duration = 0.0f;
  float elapsed = 0.0f;
  Ease ease = Ease::OutQuad;
  std::function<void()> onComplete;
  bool unscaled = false;
  bool dead = false;
};

// Main thread only, like all game logic. Entries are never erased while a frame walks the list
// (completion callbacks may start or kill tweens); they are marked dead and swept after.
struct TweenList {
  std::vector<std::unique_ptr<TweenEntry>> entries;
  TweenId nextId = 1;
  int walking = 0;

  void Sweep() {
    if (walking > 0) return;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return e->dead; }),
                  entries.end());
  }
  void KillOf(const GameObject* object) {
    for (auto& e : entries) {
      if (e->owner == object) e->dead = true;
    }
  }
};

TweenList& Tweens() {
  static TweenList list;
  // Tweens are of objects, which go with their engine.
  static const bool reset = ResetWhenEnginesEnd([] { Tweens().entries.clear(); });
  (void)reset;
  return list;
}

}  // namespace

TweenId Tween::MoveX(GameObject* object, float x, float seconds, Ease ease, std::function<void()> onComplete,
                     bool unscaled) {
  if (!object) return 0;
  TweenList& list = Tweens();
  // Only x is tweened, so any running tween of the object is the one being replaced; it stops
  // where it is without its completion call.
  list.KillOf(object);
  list.Sweep();
  auto e = std::make_unique<TweenEntry>();
  e->id = list.nextId++;
  e->object = object;
  e->owner = object;
  e->from = object->position().x;
  e->to = x;
  e->duration = std::max(0.0f, seconds);
  e->ease = ease;
  e->onComplete = std::move(onComplete);
  e->unscaled = unscaled;
  const TweenId id = e->id;
  list.entries.push_back(std::move(e));
  return id;
}

void Tween::Kill(GameObject* object) {
  if (!object) return;
  TweenList& list = Tweens();
  list.KillOf(object);
  list.Sweep();
}

bool Tween::IsTweening(const GameObject* object) {
  if (!object) return false;
  for (const auto& e : Tweens().entries) {
    if (!e->dead && e->owner == object && e->object) return true;
  }
  return false;
}

float Tween::Evaluate(Ease ease, float t) {
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  const float u = 1.0f - t;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - u * u;
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Ease::OutCubic:
      return 1.0f - u * u * u;
    case Ease::OutBack: {
      // Overshoots by about 10 % before settling, the usual "back" constant.
      constexpr float c1 = 1.70158f;
      constexpr float c3 = c1 + 1.0f;
      const float s = t - 1.0f;
      return 1.0f + c3 * s * s * s + c1 * s * s;
    }
  }
  return t;
}

void Tween::Advance(Engine& engine, float scaledDt, float unscaledDt) {
  TweenList& list = Tweens();
  ++list.walking;
  // Tweens started by a completion call begin with the next frame.
  const size_t n = list.entries.size();
  for (size_t i = 0; i < n; ++i) {
    TweenEntry& e = *list.entries[i];
    if (e.dead) continue;
    GameObject* o = e.object.get();
    if (!o) {
      e.dead = true;  // died with its object: no completion call
      continue;
    }
    if (&o->engine() != &engine) continue;
    e.elapsed += e.unscaled ? unscaledDt : scaledDt;
    const float p = e.duration > 0.0f ? std::min(1.0f, e.elapsed / e.duration) : 1.0f;
    const float x = p >= 1.0f ? e.to : e.from + (e.to - e.from) * Evaluate(e.ease, p);
    o->SetPosition({x, o->position().y});
    if (p >= 1.0f) {
      e.dead = true;
      if (auto done = std::move(e.onComplete)) done();
    }
  }
  --list.walking;
  list.Sweep();
}

}  // namespace hs
