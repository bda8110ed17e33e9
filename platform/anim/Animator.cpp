#include "platform/anim/Animator.h"

#include "platform/anim/AnimatorController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Tintable.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace hs {

namespace {
// A frame step longer than this many passes of a looping clip fires the events of the last
// passes only; a clip that short is a data mistake and must not stall the frame.
constexpr long long kMaxLoopPassesPerStep = 64;

enum class TargetStatus : char { Unresolved, Found, Missing };

// Process-wide, so that a runtime replaced by SetController never repeats an old number.
unsigned gNextSerial = 0;
}  // namespace

struct AnimatorRuntime {
  int state = -1;
  double time = 0.0;         // seconds into the state's clip; keeps counting past the end
  bool fresh = true;         // entered and not advanced yet: events at 0 are still due
  bool holdWritten = false;  // a finished one-shot clip has written its last frame
  unsigned serial = 0;       // changes whenever a state is entered
  std::vector<int> ints;
  std::vector<char> flags;  // booleans and triggers
  std::vector<Ref<GameObject>> targets;
  std::vector<TargetStatus> targetStatus;
  std::vector<char> targetWarned, trackWarned, eventWarned;
  std::set<std::string> parameterWarned;
};

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller);
  t.Field("unscaledTime", &Animator::unscaledTime);
  // Buttons and other animations may drive an animator by name.
  using Fn = std::function<void(Animator&, const Json&)>;
  t.Method("Play", Fn([](Animator& a, const Json& arg) { a.Play(detail::ArgAs<std::string>(arg)); }));
  t.Method("SetTrigger",
           Fn([](Animator& a, const Json& arg) { a.SetTrigger(detail::ArgAs<std::string>(arg)); }));
  t.Method("ResetTrigger",
           Fn([](Animator& a, const Json& arg) { a.ResetTrigger(detail::ArgAs<std::string>(arg)); }));
}

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Awake() {
  if (!data_ && !controller.empty()) SetController(controller);
}

void Animator::OnEnable() { Restart(); }

void Animator::SetController(const std::string& name) {
  controller = name;
  data_.reset();
  rt_.reset();
  if (!gameObject() || name.empty()) return;
  data_ = LoadAnimatorController(engine(), name);
  if (!data_) return;
  rt_ = std::make_unique<AnimatorRuntime>();
  const size_t bindings = data_->bindingPaths.size();
  rt_->targets.resize(bindings);
  rt_->targetStatus.assign(bindings, TargetStatus::Unresolved);
  rt_->targetWarned.assign(bindings, 0);
  rt_->trackWarned.assign(static_cast<size_t>(data_->trackCount), 0);
  rt_->eventWarned.assign(static_cast<size_t>(data_->eventCount), 0);
  // Parameters and the default state exist from here on, even on a disabled animator; enabling
  // it starts over anyway.
  Restart();
}

void Animator::Restart() {
  if (!data_ || !rt_) return;
  rt_->ints.assign(data_->parameters.size(), 0);
  rt_->flags.assign(data_->parameters.size(), 0);
  for (size_t i = 0; i < data_->parameters.size(); ++i) {
    rt_->ints[i] = data_->parameters[i].defaultInt;
    rt_->flags[i] = data_->parameters[i].defaultBool ? 1 : 0;
  }
  // Objects missing before may exist now; look again (the warning stays once only).
  for (auto& s : rt_->targetStatus) {
    if (s == TargetStatus::Missing) s = TargetStatus::Unresolved;
  }
  Enter(data_->defaultState);
}

void Animator::Enter(int state) {
  rt_->state = state;
  rt_->time = 0.0;
  rt_->fresh = true;
  rt_->holdWritten = false;
  rt_->serial = ++gNextSerial;
}

bool Animator::isValid() const { return data_ != nullptr; }

bool Animator::HasState(const std::string& state) const { return data_ && data_->FindState(state) >= 0; }

const std::string& Animator::currentState() const {
  static const std::string kNone;
  if (!data_ || !rt_ || rt_->state < 0) return kNone;
  return data_->states[static_cast<size_t>(rt_->state)].name;
}

float Animator::stateTime() const { return rt_ && data_ ? static_cast<float>(rt_->time) : 0.0f; }

float Animator::normalizedTime() const {
  if (!data_ || !rt_ || rt_->state < 0) return 0.0f;
  const float length = data_->states[static_cast<size_t>(rt_->state)].clip.length;
  return length > 0.0f ? static_cast<float>(rt_->time / length) : 1.0f;
}

void Animator::Play(const std::string& state) {
  if (!data_ || !rt_) return;
  const int i = data_->FindState(state);
  if (i < 0) {
    LogError("ANIM", Cat(data_->file, ": ", go().Path(), ": no state \"", state, "\""));
    return;
  }
  Enter(i);
}

int Animator::Parameter(const std::string& name, int type, const char* kind) const {
  if (!data_ || !rt_) return -1;
  const int i = data_->FindParameter(name);
  if (i >= 0 && static_cast<int>(data_->parameters[static_cast<size_t>(i)].type) == type) return i;
  // Once per name: callers set parameters every frame, and one line says it all.
  if (rt_->parameterWarned.insert(name).second) {
    LogError("ANIM", Cat(data_->file, ": ", go().Path(), ": no ", kind, " parameter \"", name, "\""));
  }
  return -1;
}

void Animator::SetInteger(const std::string& name, int value) {
  const int i = Parameter(name, static_cast<int>(AnimParamType::Int), "integer");
  if (i >= 0) rt_->ints[static_cast<size_t>(i)] = value;
}

int Animator::GetInteger(const std::string& name) const {
  const int i = Parameter(name, static_cast<int>(AnimParamType::Int), "integer");
  return i >= 0 ? rt_->ints[static_cast<size_t>(i)] : 0;
}

void Animator::SetBool(const std::string& name, bool value) {
  const int i = Parameter(name, static_cast<int>(AnimParamType::Bool), "boolean");
  if (i >= 0) rt_->flags[static_cast<size_t>(i)] = value ? 1 : 0;
}

bool Animator::GetBool(const std::string& name) const {
  const int i = Parameter(name, static_cast<int>(AnimParamType::Bool), "boolean");
  return i >= 0 && rt_->flags[static_cast<size_t>(i)] != 0;
}

void Animator::SetTrigger(const std::string& name) {
  const int i = Parameter(name, static_cast<int>(AnimParamType::Trigger), "trigger");
  if (i >= 0) rt_->flags[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
  const int i = Parameter(name, static_cast<int>(AnimParamType::Trigger), "trigger");
  if (i >= 0) rt_->flags[static_cast<size_t>(i)] = 0;
}

// --- advancing -------------------------------------------------------------------------------

bool Animator::TakeTransition() {
  const int current = rt_->state;
  const float nt = normalizedTime();
  const bool looping = data_->states[static_cast<size_t>(current)].clip.loop;
  for (const AnimTransition& tr : data_->transitions) {
    if (tr.from >= 0 && tr.from != current) continue;
    if (tr.from < 0 && tr.to == current && !tr.canTransitionToSelf) continue;
    if (tr.hasExitTime) {
      // On a looping clip an exit time below 1 applies to every pass, as in the usual editors.
      const float passed = looping && tr.exitTime < 1.0f ? nt - std::floor(nt) : nt;
      if (passed < tr.exitTime) continue;
    }
    bool ok = true;
    for (const AnimCondition& c : tr.conditions) {
      const size_t p = static_cast<size_t>(c.parameter);
      const int v = rt_->ints[p];
      const bool f = rt_->flags[p] != 0;
      switch (c.mode) {
        case AnimCondMode::Equals:
          ok = v == c.value;
          break;
        case AnimCondMode::NotEquals:
          ok = v != c.value;
          break;
        case AnimCondMode::Greater:
          ok = v > c.value;
          break;
        case AnimCondMode::Less:
          ok = v < c.value;
          break;
        case AnimCondMode::True:
        case AnimCondMode::Trigger:
          ok = f;
          break;
        case AnimCondMode::False:
          ok = !f;
          break;
      }
      if (!ok) break;
    }
    if (!ok) continue;
    // A trigger is spent by the transition it fires; unused triggers wait for one.
    for (const AnimCondition& c : tr.conditions) {
      if (c.mode == AnimCondMode::Trigger) rt_->flags[static_cast<size_t>(c.parameter)] = 0;
    }
    Enter(tr.to);
    return true;
  }
  return false;
}

void Animator::Advance(float dt) {
  if (!data_ || !rt_ || rt_->state < 0 || !isActiveAndEnabled()) return;
  // Scaled animators stand still while the game is frozen (time scale 0): no transitions,
  // no events, no writes.
  if (!(dt > 0.0f)) return;
  Ref<Component> self(this);
  // Events may switch the controller; the data read below must outlive that.
  const std::shared_ptr<const AnimatorController> keep = data_;
  // Only one transition per step, so that two states whose conditions both hold cannot spin.
  TakeTransition();
  const AnimState& st = data_->states[static_cast<size_t>(rt_->state)];
  const unsigned serial = rt_->serial;
  const bool fromStart = rt_->fresh;
  const double t0 = rt_->time;
  const double t1 = t0 + static_cast<double>(dt) * st.speed;
  rt_->time = t1;
  rt_->fresh = false;

  const AnimClip& clip = st.clip;
  const double length = clip.length;
  if (clip.loop) {
    if (!ApplyPose(self, std::fmod(t1, length))) return;
  } else if (!rt_->holdWritten) {
    // A finished one-shot clip writes its last frame once and then leaves the properties alone,
    // so the game may change them afterwards.
    if (t1 >= length) rt_->holdWritten = true;
    if (!ApplyPose(self, std::min(t1, length))) return;
  }
  if (!StillRunning(self, serial)) return;
  FireEvents(self, t0, t1, fromStart, serial);
}

bool Animator::StillRunning(const Ref<Component>& self, unsigned serial) const {
  return self && rt_ && rt_->serial == serial && isActiveAndEnabled();
}

GameObject* Animator::Target(int binding, const std::string& where) {
  const size_t b = static_cast<size_t>(binding);
  switch (rt_->targetStatus[b]) {
    case TargetStatus::Found:
      return rt_->targets[b].get();  // nullptr once it is destroyed
    case TargetStatus::Missing:
      return nullptr;
    case TargetStatus::Unresolved:
      break;
  }
  const std::string& path = data_->bindingPaths[b];
  GameObject* o = path.empty() ? gameObject() : go().Find(path);
  if (!o) {
    rt_->targetStatus[b] = TargetStatus::Missing;
    if (!rt_->targetWarned[b]) {
      rt_->targetWarned[b] = 1;
      LogError("ANIM", Cat(where, ": no object \"", path, "\" under ", go().Path()));
    }
    return nullptr;
  }
  rt_->targets[b] = o;
  rt_->targetStatus[b] = TargetStatus::Found;
  return o;
}

namespace {

void Sample(const AnimTrack& track, double t, float out[4]) {
  const auto& keys = track.keys;
  const AnimKey* k = &keys.front();
  float w = 0.0f;
  const AnimKey* next = k;
  if (t >= keys.back().t) {
    k = next = &keys.back();
  } else if (t > keys.front().t) {
    auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](double v, const AnimKey& key) { return v < key.t; });
    next = &*it;
    k = &*(it - 1);
    const double span = next->t - k->t;
    w = EvaluateInterp(k->interp, span > 0.0 ? static_cast<float>((t - k->t) / span) : 1.0f);
  }
  for (int i = 0; i < 4; ++i) out[i] = Lerp(k->v[i], next->v[i], w);
}

/// Writes a colour or an alpha to the Tintables of `o` (of one type when `component` is set);
/// false when it has none. Eases that overshoot (outBack) must not push a colour out of range.
bool Tint(const GameObject& o, const std::string& component, AnimProperty property, const float v[4]) {
  bool any = false;
  for (const auto& c : o.components()) {
    if (!component.empty() && c->typeName() != component) continue;
    auto* t = dynamic_cast<Tintable*>(c.get());
    if (!t) continue;
    any = true;
    if (property == AnimProperty::Alpha) {
      t->SetAlpha(Clamp01(v[0]));
    } else {
      t->SetColor({Clamp01(v[0]), Clamp01(v[1]), Clamp01(v[2]), Clamp01(v[3])});
    }
  }
  return any;
}

}  // namespace

bool Animator::ApplyPose(const Ref<Component>& self, double t) {
  const unsigned serial = rt_->serial;
  const AnimClip& clip = data_->states[static_cast<size_t>(rt_->state)].clip;
  for (const AnimTrack& track : clip.tracks) {
    GameObject* o = Target(track.binding, track.where);
    if (!o) continue;
    float v[4];
    Sample(track, t, v);
    switch (track.property) {
      case AnimProperty::Position:
        o->SetLocalPosition({v[0], v[1]});
        break;
      case AnimProperty::PositionX:
        o->SetLocalPosition({v[0], o->localPosition().y});
        break;
      case AnimProperty::PositionY:
        o->SetLocalPosition({o->localPosition().x, v[0]});
        break;
      case AnimProperty::Scale:
        o->SetLocalScale({v[0], v[1]});
        break;
      case AnimProperty::ScaleX:
        o->SetLocalScale({v[0], o->localScale().y});
        break;
      case AnimProperty::ScaleY:
        o->SetLocalScale({o->localScale().x, v[0]});
        break;
      case AnimProperty::Rotation:
        o->SetLocalRotation(v[0]);
        break;
      case AnimProperty::Color:
      case AnimProperty::Alpha:
        if (!Tint(*o, track.component, track.property, v) &&
            !rt_->trackWarned[static_cast<size_t>(track.index)]) {
          rt_->trackWarned[static_cast<size_t>(track.index)] = 1;
          LogError("ANIM", Cat(track.where, ": ", o->Path(), " has no ",
                               track.component.empty() ? std::string("colour component") : track.component));
        }
        break;
      case AnimProperty::Active: {
        const bool on = v[0] > 0.5f;
        if (o->activeSelf() != on) {
          o->SetActive(on);
          // Switching objects runs their callbacks, which may stop this animator.
          if (!StillRunning(self, serial)) return false;
        }
        break;
      }
    }
  }
  return true;
}

bool Animator::FireEvents(const Ref<Component>& self, double t0, double t1, bool fromStart, unsigned serial) {
  const AnimClip& clip = data_->states[static_cast<size_t>(rt_->state)].clip;
  if (clip.events.empty()) return true;
  // An event is due when the step's window (t0, t1] holds its moment; the first step of a
  // state also holds t0 itself, so events at 0 fire. Windows never overlap, so each pass
  // through an event's moment fires it exactly once however long the step.
  auto due = [&](double at) { return (fromStart ? at >= t0 : at > t0) && at <= t1; };
  if (!clip.loop) {
    for (size_t i = 0; i < clip.events.size(); ++i) {
      if (due(clip.events[i].t) && !FireEvent(self, static_cast<int>(i), serial)) return false;
    }
    return true;
  }
  const double length = clip.length;
  // Pass k covers [k·length, (k+1)·length]; an event at the very end of pass k shares its
  // moment with the start of pass k+1, so the pass before t0's is looked at as well.
  long long last = static_cast<long long>(std::floor(t1 / length));
  long long first = fromStart ? 0 : std::max(0LL, static_cast<long long>(std::floor(t0 / length)) - 1);
  first = std::max(first, last - kMaxLoopPassesPerStep);
  for (long long k = first; k <= last; ++k) {
    for (size_t i = 0; i < clip.events.size(); ++i) {
      if (due(static_cast<double>(k) * length + clip.events[i].t) &&
          !FireEvent(self, static_cast<int>(i), serial)) {
        return false;
      }
    }
  }
  return true;
}

bool Animator::FireEvent(const Ref<Component>& self, int eventIndex, unsigned serial) {
  const AnimEvent& e =
      data_->states[static_cast<size_t>(rt_->state)].clip.events[static_cast<size_t>(eventIndex)];
  GameObject& o = go();
  std::vector<Ref<Component>> receivers;
  for (const auto& c : o.components()) {
    if (e.component.empty() || c->typeName() == e.component) receivers.emplace_back(c.get());
  }
  // Every component that has the method hears it, even when an earlier one stops this animator
  // (as a message would); later events of the step are then dropped.
  bool any = false;
  for (auto& r : receivers) {
    if (Component* c = r.get(); c && CallMethod(*c, e.method, e.argument)) any = true;
  }
  if (!self || !rt_) return false;
  if (!any && !rt_->eventWarned[static_cast<size_t>(e.index)]) {
    rt_->eventWarned[static_cast<size_t>(e.index)] = 1;
    LogError("ANIM", Cat(e.where, ": no ", e.component.empty() ? std::string("component") : e.component,
                         " of ", o.Path(), " has a method \"", e.method, "\""));
  }
  return StillRunning(self, serial);
}

}  // namespace hs
