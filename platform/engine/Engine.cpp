/*
 * Drives the game frame by frame and owns what the frame works on: systems, scenes, routines,
 * delayed calls and the destroy queues. Tick fixes the order: clock, input, starts, fixed steps,
 * updates, routines, delayed calls, late updates, destruction, render. Components stand in one
 * list by engine index, and the lists by type are kept sorted by that index, so a walk can find
 * its place again after a callback changes them. Stopping, cancelling and destroying during a
 * frame mostly set flags or queue entries, and the removal follows at fixed points, because
 * callbacks may re-enter the engine while it walks its own lists.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/DataPaths.h"
#include "platform/engine/EventLog.h"
#include "platform/engine/Log.h"
#include "platform/engine/ProcessState.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Settings.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

namespace hs {

namespace {
// Live engines, oldest first; the newest is the current one.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> live;
  return live;
}
// Slack for sums of doubles: 0.1 added ten times gives slightly less than 1.0 and must still count
// as having reached 1.0.
constexpr double kTimeEpsilon = 1e-9;

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// One started routine. `root` is the routine handed to StartRoutine, while `leaf` is the handle to
// resume next, which moves as nested routines wait. `owner` serves only for comparison; `ownerRef`
// tells whether the component still exists.
struct Engine::RoutineSlot {
  RoutineId id = 0;
  Component* owner = nullptr;
  Ref<Component> ownerRef;
  Routine root;
  std::coroutine_handle<> leaf;
  detail::WaitKind kind = detail::WaitKind::NextFrame;
  double until = 0.0;
  std::function<bool()> condition;
  /// Conditions of waits built but not yet suspended on, by ticket.
  std::vector<std::pair<unsigned long long, std::function<bool()>>> heldConditions;
  unsigned long long nextTicket = 1;
  long long setFrame = 0;
  long long setFixedStep = 0;
  bool waitSet = false;
  bool running = false;
  bool cancelled = false;
  bool finished = false;
};

struct Engine::DelayedCall {
  Component* owner = nullptr;
  Ref<Component> ownerRef;
  std::string key;
  double at = 0.0;
  double repeat = -1.0;
  std::function<void()> fn;
  bool cancelled = false;
};

// Rethrows the current exception to learn its type. Catching it here keeps it from travelling
// through ResumeSlot into Tick; the coroutine then goes on to its final suspend point.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    LogError("ENGINE", Cat("routine stopped by an exception: ", e.what()));
  } catch (...) {
    LogError("ENGINE", "routine stopped by an unknown exception");
  }
}

void detail::SetWait(std::coroutine_handle<> leaf, WaitKind kind, double seconds, std::function<bool()> condition) {
  Engine* e = Engine::Current();
  assert(e && "a routine wait outside the engine");
  if (e) e->SetRoutineWait(leaf, static_cast<int>(kind), seconds, std::move(condition));
}

unsigned long long detail::HoldCondition(std::function<bool()> condition) {
  Engine* e = Engine::Current();
  assert(e && "a routine wait outside the engine");
  return e ? e->HoldCondition(std::move(condition)) : 0;
}

// With no engine the answer is true, so the wait ends at once instead of hanging.
bool detail::HeldConditionHolds(unsigned long long ticket) {
  Engine* e = Engine::Current();
  return !e || e->HeldConditionHolds(ticket);
}

void detail::WaitForHeldCondition(std::coroutine_handle<> leaf, unsigned long long ticket) {
  if (Engine* e = Engine::Current()) e->WaitForHeldCondition(leaf, ticket);
}

void detail::DropHeldCondition(unsigned long long ticket) {
  if (Engine* e = Engine::Current()) e->DropHeldCondition(ticket);
}

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
  const DataPaths& game = GameDataPaths();
  if (config_.dataDir.empty()) config_.dataDir = game.data.string();
  if (config_.generatedDataDir.empty()) {
    // A caller who names a data folder of their own, but no generated one, gets that same folder
    // for both; the game's generated folder goes only with the game's own data folder.
    config_.generatedDataDir = config_.dataDir == game.data.string() ? game.generated.string() : config_.dataDir;
  }
  // Registered before the settings and the scene manager are made, so Engine::Current() already
  // finds this engine while they are set up.
  LiveEngines().push_back(this);
  if (config_.loadSettings) Settings::Load(config_.dataDir, config_.settingsFile);
  scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
  // Systems hold references into the engine and its objects: they shut down newest first (the
  // renderer may still draw a last screenshot from a live world), then go in the same order;
  // what is left in the scenes then goes without them.
  for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) (*it)->Shutdown(*this);
  RunCommitHooks();
  while (!systems_.empty()) {
    std::unique_ptr<EngineSystem> last = std::move(systems_.back());
    systems_.pop_back();  // out of GetSystem's sight before it is destroyed
    ++systemsVersion_;
    last.reset();
  }
  // The engine is still registered and its lists still exist here, because each dying component
  // calls ComponentWillDie, which searches them. Leaving LiveEngines comes last for the same
  // reason.
  scenes_->UnloadEverything();
  routines_.clear();
  delayedCalls_.clear();
  scenes_.reset();
  auto& live = LiveEngines();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // Process-wide state is shared by all live engines, so only the last one to go resets it.
  if (live.empty()) ResetProcessState();
}

Engine* Engine::Current() { return LiveEngines().empty() ? nullptr : LiveEngines().back(); }

int Engine::LiveCount() { return static_cast<int>(LiveEngines().size()); }

void Engine::AdoptSystem(std::unique_ptr<EngineSystem> system) {
  if (!system) return;
  EngineSystem* raw = system.get();
  systems_.push_back(std::move(system));
  ++systemsVersion_;
  // Called after the system is in the list, so it can already be found while it attaches.
  raw->Attached(*this);
}

// --- the frame ---------------------------------------------------------------------------------

void Engine::Tick() {
  // 0. Clock.
  double frameSeconds = config_.virtualFrameSeconds;
  // A positive virtualFrameSeconds replaces the wall clock, so every frame has the same length. On
  // the wall clock the first frame has nothing to measure from and counts as 1/60 s.
  if (frameSeconds <= 0.0) {
    const double now = SteadySeconds();
    frameSeconds = lastWallClock_ < 0.0 ? 1.0 / 60.0 : now - lastWallClock_;
    lastWallClock_ = now;
  }
  const double unscaled = std::min<double>(frameSeconds, time_.maximumDeltaTime);
  // One scale for the whole frame: a freeze that starts during this frame's input (the window
  // lost the focus) stops game time from the next frame on, so the clock and the physics steps
  // always agree about how much game time a frame held.
  const double scaled = unscaled * time_.timeScale;
  time_.unscaledDeltaTime = static_cast<float>(unscaled);
  time_.deltaTime = static_cast<float>(scaled);
  time_.unscaledTime += unscaled;
  time_.time += scaled;
  // Routine waits compare against this count, so it must rise before anything in the frame can
  // start or resume a routine.
  ++time_.frameCount;
  EventLog::SetClock(time_.frameCount, time_.time);
  PruneRoutines();

  // 1. Input.
  ForEachSystem([this](EngineSystem& s) { s.PollInput(*this); });
  // 2. Start.
  RunStarts();
  // 3. Fixed steps.
  time_.accumulator += scaled;
  RunFixedSteps();
  // 4. Update.
  WalkStartedActive(ActiveWithFrameCall(kUpdateCall), [](Component* c) { c->Update(); });
  // 5. Routines and delayed calls.
  ResumeRoutines(0);
  // Runs after the routines, so a call that a routine adds with no delay still fires this frame.
  RunDelayedCalls();
  // 6. LateUpdate, animators, scene loads.
  WalkStartedActive(ActiveWithFrameCall(kLateUpdateCall), [](Component* c) { c->LateUpdate(); });
  ForEachSystem([this](EngineSystem& s) { s.LateFrame(*this); });
  scenes_->ProcessFrameEnd();
  // 7. Destruction.
  ProcessDestroyQueue();
  // Engine indexes may change only here, when no walk over components is under way.
  CompactComponents();
  PruneRoutines();
  RunCommitHooks();
  // 8. Render.
  const float alpha = static_cast<float>(std::clamp(time_.accumulator / time_.fixedDeltaTime, 0.0, 1.0));
  // alpha is the share of a step left over: 0.005 s of a 0.02 s step gives 0.25. The lower clamp
  // matters because the slack in RunFixedSteps can leave the accumulator just below zero.
  ForEachSystem([this, alpha](EngineSystem& s) { s.Render(*this, alpha); });
}

void Engine::RunFrames(int frames) {
  for (int i = 0; i < frames && !quitRequested_; ++i) Tick();
}

void Engine::RunSeconds(double seconds) {
  // Measures unscaled time, so a time scale of zero does not keep the loop going. Without the
  // slack, 1 s in frames of 0.1 s would take an eleventh tick.
  const double end = time_.unscaledTime + seconds - kTimeEpsilon;
  while (time_.unscaledTime < end && !quitRequested_) Tick();
}

void Engine::RunStarts() {
  // The queue is taken out first, so a component queued by another's Start waits for the next
  // frame.
  auto queue = std::move(startQueue_);
  startQueue_.clear();
  for (auto& ref : queue) {
    Component* c = ref.get();
    if (!c) continue;
    // Cleared even when Start is skipped; otherwise a component disabled in the meantime could
    // never be queued again when it is enabled.
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
}

void Engine::RunFixedSteps() {
  const double step = time_.fixedDeltaTime;
  // Limits the steps of one frame. With a maximum of 0.25 s and a step of 0.1 s the ratio 2.5
  // rounds up to 3, plus one makes 4. Time scales above 1 can ask for more than that, and the rest
  // is dropped below.
  int guard = static_cast<int>(std::ceil(time_.maximumDeltaTime / step)) + 1;
  while (time_.accumulator + kTimeEpsilon >= step && guard-- > 0) {
    time_.accumulator -= step;
    time_.inFixedStep = true;
    WalkStartedActive(ActiveWithFrameCall(kFixedUpdateCall), [](Component* c) { c->FixedUpdate(); });
    ForEachSystem([this, step](EngineSystem& s) { s.PhysicsStep(*this, static_cast<float>(step)); });
    ForEachSystem([this](EngineSystem& s) { s.AfterPhysicsStep(*this); });
    // Counted before the routines resume, so one that began waiting during this step's FixedUpdate
    // goes on after this same step, while one that waits again now needs the next.
    ++fixedStepCount_;
    time_.fixedTime += step;
    ResumeRoutines(1);
    time_.inFixedStep = false;
  }
  if (guard <= 0) time_.accumulator = 0.0;  // the frame was too long: drop the backlog
}

// Closes the holes left by dead components. The order is kept, so indexes 0, 2, 3 become 0, 1, 2
// and every list sorted by index stays sorted without being touched.
void Engine::CompactComponents() {
  if (!componentsDirty_) return;
  size_t w = 0;
  for (size_t r = 0; r < components_.size(); ++r) {
    if (Component* c = components_[r]) {
      c->engineIndex_ = w;
      components_[w++] = c;
    }
  }
  components_.resize(w);
  componentsDirty_ = false;
}

void Engine::OnComponentAttached(Component* c) {
  // An index other than -1 means the component is already listed; adding it twice would leave a
  // stale entry behind.
  if (c->engineIndex_ != static_cast<size_t>(-1)) return;
  c->engineIndex_ = components_.size();
  components_.push_back(c);
  std::vector<signed char>* answers = nullptr;
  for (size_t slot = 0; slot < liveLists_.size(); ++slot) {
    const auto& list = liveLists_[slot];
    if (list && Accepts(*list, slot, c, answers)) list->members.push_back(c);  // the newest is the last
  }
  ComponentActivityChanged(c);
}

// For lists marked byClass the answer is the same for all components of one exact class, so it is
// stored per class and slot: -1 not asked yet, 0 no, 1 yes. `answers` is kept by the caller across
// slots, so the class is looked up at most once per component. It needs the full dynamic type, so
// it cannot be used from the base destructor.
bool Engine::Accepts(const TypeList& list, size_t slot, const Component* c, std::vector<signed char>*& answers) const {
  if (!list.byClass) return list.accepts(c);
  if (!answers) answers = &classAnswers_[&typeid(*c)];
  if (answers->size() <= slot) answers->resize(slot + 1, -1);
  signed char& answer = (*answers)[slot];
  if (answer < 0) answer = list.accepts(c) ? 1 : 0;
  return answer != 0;
}

// --- lists of components by type ----------------------------------------------------------------

size_t Engine::NextTypeSlot() {
  static size_t next = 0;
  return next++;
}

// Returns the list for a slot, either of all components or of the active ones. Each list lives
// behind its own pointer, so a reference to it stays valid when a callback asks about a new type
// and the outer vector grows. Walking components_ in order makes the new list sorted from the
// start.
Engine::TypeList& Engine::ListOf(size_t slot, bool (*accepts)(const Component*), bool live, bool byClass) const {
  auto& lists = live ? liveLists_ : activeLists_;
  if (slot >= lists.size()) lists.resize(slot + 1);
  if (!lists[slot]) {
    // The first question about this type: one walk over every component, kept from then on.
    auto list = std::make_unique<TypeList>();
    list->accepts = accepts;
    list->byClass = byClass;
    for (Component* c : components_) {
      if (c && (live || c->listedActive_) && accepts(c)) list->members.push_back(c);
    }
    lists[slot] = std::move(list);
  }
  return *lists[slot];
}

// Binary search by engine index: 7 goes into 2, 5, 9 just before the 9. A component that is
// already there is not added again.
void Engine::InsertInOrder(std::vector<Component*>& list, Component* c) {
  const auto at = std::lower_bound(list.begin(), list.end(), c->engineIndex_,
                                   [](const Component* m, size_t index) { return m->engineIndex_ < index; });
  if (at == list.end() || *at != c) list.insert(at, c);
}

// Finds the component by its engine index, so this must run before that index is reset.
void Engine::EraseFrom(std::vector<Component*>& list, Component* c) {
  const auto at = std::lower_bound(list.begin(), list.end(), c->engineIndex_,
                                   [](const Component* m, size_t index) { return m->engineIndex_ < index; });
  if (at != list.end() && *at == c) list.erase(at);
}

const std::vector<Component*>& Engine::ActiveWithFrameCall(unsigned char call) const {
  // Pseudo types of their own: the lists keep themselves as components come, go, are enabled
  // or disabled, like those of a real type.
  static const size_t fixedSlot = NextTypeSlot(), updateSlot = NextTypeSlot(), lateSlot = NextTypeSlot();
  switch (call) {
    case kFixedUpdateCall:
      return ListOf(fixedSlot, &HasFrameCall<kFixedUpdateCall>, false, false).members;
    case kUpdateCall:
      return ListOf(updateSlot, &HasFrameCall<kUpdateCall>, false, false).members;
    default:
      assert(call == kLateUpdateCall);
      return ListOf(lateSlot, &HasFrameCall<kLateUpdateCall>, false, false).members;
  }
}

template <typename Fn>
void Engine::WalkStartedActive(const std::vector<Component*>& list, Fn&& fn) {
  // As a walk over every component by index would go (components made during the walk wait for
  // the next frame; one enabled during it is called when the walk reaches it), but stepping
  // only over the active ones whose type has the call (the base's calls do nothing). The list
  // is sorted by engine index, so after a call that changed it the walk finds its place again
  // by the index it got to.
  const size_t end = components_.size();
  auto byIndex = [](const Component* m, size_t index) { return m->engineIndex_ < index; };
  size_t i = 0;
  while (i < list.size()) {
    Component* c = list[i];
    // Copied before the call, because the callback may remove or destroy the component.
    const size_t index = c->engineIndex_;
    if (index >= end) break;
    const unsigned long long before = activeListChanges_;
    if (c->started_) fn(c);
    if (activeListChanges_ == before) {
      ++i;
    } else {
      // If the list was 3, 5, 8 and the component at 5 disabled itself, the search for 6 lands on
      // 8. A plain ++i would step past it.
      i = static_cast<size_t>(std::lower_bound(list.begin(), list.end(), index + 1, byIndex) - list.begin());
    }
  }
}

// Brings the active lists in line with the component's present state. Calling it again without a
// change does nothing, so callers need not know whether the state really flipped. The change
// counter tells a running walk that its position may be off.
void Engine::ComponentActivityChanged(Component* c) {
  if (c->engineIndex_ == static_cast<size_t>(-1)) return;  // not (or no longer) the engine's
  const bool active = c->isActiveAndEnabled();
  if (active == c->listedActive_) return;
  c->listedActive_ = active;
  ++activeListChanges_;
  std::vector<signed char>* answers = nullptr;
  for (size_t slot = 0; slot < activeLists_.size(); ++slot) {
    const auto& list = activeLists_[slot];
    if (!list || !Accepts(*list, slot, c, answers)) continue;
    if (active) {
      InsertInOrder(list->members, c);
    } else {
      EraseFrom(list->members, c);
    }
  }
}

void Engine::QueueStart(Component* c) {
  // The flag keeps a component that is switched off and on again before the next frame from
  // standing in the queue twice.
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.emplace_back(c);
}

void Engine::ComponentWillDie(Component* c) {
  // Its own type is gone by now (this runs in the base's destructor): look in every list.
  if (c->listedActive_) {
    ++activeListChanges_;
    for (auto& list : activeLists_) {
      if (list) EraseFrom(list->members, c);
    }
    c->listedActive_ = false;
  }
  if (c->engineIndex_ != static_cast<size_t>(-1)) {
    for (auto& list : liveLists_) {
      if (list) EraseFrom(list->members, c);
    }
  }
  if (c->engineIndex_ < components_.size() && components_[c->engineIndex_] == c) {
    // Leaves a hole instead of erasing, since erasing would shift the index of every later
    // component in the middle of a walk. CompactComponents closes it at the end of the frame.
    components_[c->engineIndex_] = nullptr;
    componentsDirty_ = true;
  }
  // Only now, because the erasing above searches by this index.
  c->engineIndex_ = static_cast<size_t>(-1);
  StopRoutinesOf(c);
  CancelDelayedCalls(c, nullptr);
}

// --- routines ----------------------------------------------------------------------------------

RoutineId Engine::StartRoutine(Component* owner, Routine routine) {
  if (routine.done()) return 0;
  auto slot = std::make_unique<RoutineSlot>();
  slot->id = nextRoutineId_++;
  slot->owner = owner;
  slot->ownerRef = owner;
  slot->leaf = routine.handle();
  slot->root = std::move(routine);
  RoutineSlot* raw = slot.get();
  routines_.push_back(std::move(slot));
  ResumeSlot(raw);
  return raw->id;
}

void Engine::ResumeSlot(RoutineSlot* s) {
  // A running routine may start another, so the outer one is remembered and put back afterwards.
  RoutineSlot* previous = runningRoutine_;
  runningRoutine_ = s;
  s->running = true;
  s->waitSet = false;
  s->leaf.resume();
  s->running = false;
  runningRoutine_ = previous;
  if (s->root.done()) {
    s->finished = true;
  } else if (!s->waitSet) {
    s->kind = detail::WaitKind::NextFrame;
    s->setFrame = time_.frameCount;
  }
}

unsigned long long Engine::HoldCondition(std::function<bool()> condition) {
  RoutineSlot* s = runningRoutine_;
  if (!s) {
    LogError("ENGINE", "a condition wait was built outside a running routine; it holds at once");
    return 0;
  }
  // Tickets start at 1, so the 0 returned on failure never matches a held condition, and the
  // lookups then treat it as fulfilled.
  const unsigned long long ticket = s->nextTicket++;
  s->heldConditions.emplace_back(ticket, std::move(condition));
  return ticket;
}

bool Engine::HeldConditionHolds(unsigned long long ticket) const {
  if (const RoutineSlot* s = runningRoutine_) {
    for (const auto& [t, condition] : s->heldConditions) {
      if (t == ticket) return !condition || condition();
    }
  }
  return true;
}

// Moves the condition from the held list into the slot's wait. An unknown ticket leaves it empty,
// and ResumeRoutines takes an empty condition as met in the next frame.
void Engine::WaitForHeldCondition(std::coroutine_handle<> leaf, unsigned long long ticket) {
  std::function<bool()> condition;
  if (RoutineSlot* s = runningRoutine_) {
    auto& held = s->heldConditions;
    for (auto it = held.begin(); it != held.end(); ++it) {
      if (it->first == ticket) {
        condition = std::move(it->second);
        held.erase(it);
        break;
      }
    }
  }
  SetRoutineWait(leaf, static_cast<int>(detail::WaitKind::Condition), 0, std::move(condition));
}

void Engine::DropHeldCondition(unsigned long long ticket) {
  if (RoutineSlot* s = runningRoutine_) {
    std::erase_if(s->heldConditions, [ticket](const auto& h) { return h.first == ticket; });
  }
}

void Engine::SetRoutineWait(std::coroutine_handle<> leaf, int kind, double seconds, std::function<bool()> condition) {
  RoutineSlot* s = runningRoutine_;
  if (!s) {
    LogError("ENGINE", "a routine waited outside StartCoroutine; it will never resume");
    return;
  }
  // The next resume goes straight to the innermost routine that is waiting, not to the root.
  s->leaf = leaf;
  s->kind = static_cast<detail::WaitKind>(kind);
  s->condition = std::move(condition);
  s->setFrame = time_.frameCount;
  s->setFixedStep = fixedStepCount_;
  s->waitSet = true;
  switch (s->kind) {
    case detail::WaitKind::ScaledSeconds:
      // A wait of 0.5 s set at time 2.0 ends at 2.5 of scaled time; the real-time case below does
      // the same on the unscaled clock.
      s->until = time_.time + seconds;
      break;
    case detail::WaitKind::RealSeconds:
      s->until = time_.unscaledTime + seconds;
      break;
    default:
      s->until = 0.0;
  }
}

// Stage 1 follows each physics step and looks only at fixed-step waits; stage 0 comes once per
// frame for all the others. The count is taken up front, so routines started during the pass are
// not resumed in it, and access is by index because the list may grow.
void Engine::ResumeRoutines(int stage) {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineSlot* s = routines_[i].get();
    if (s->cancelled || s->finished || s->running) continue;
    if (!s->ownerRef) {
      s->cancelled = true;
      continue;
    }
    bool due = false;
    if (stage == 1) {
      due = s->kind == detail::WaitKind::FixedStep && s->setFixedStep < fixedStepCount_;
    } else if (s->setFrame < time_.frameCount) {
      switch (s->kind) {
        case detail::WaitKind::NextFrame:
          due = true;
          break;
        case detail::WaitKind::ScaledSeconds:
          due = time_.time + kTimeEpsilon >= s->until;
          break;
        case detail::WaitKind::RealSeconds:
          due = time_.unscaledTime + kTimeEpsilon >= s->until;
          break;
        case detail::WaitKind::Condition:
          due = !s->condition || s->condition();
          break;
        case detail::WaitKind::FixedStep:
          break;
      }
    }
    if (due) ResumeSlot(s);
  }
}

// Removes finished and stopped slots. It holds off while a routine runs, because ResumeSlot and
// StartRoutine still use their slot after the routine returns to them.
void Engine::PruneRoutines() {
  if (runningRoutine_) return;
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::unique_ptr<RoutineSlot>& s) {
                                   return !s->running && (s->finished || s->cancelled);
                                 }),
                  routines_.end());
}

// Only sets a flag. A routine that stops itself therefore runs on to its next wait and is not
// resumed after it.
void Engine::StopRoutine(RoutineId id) {
  for (auto& s : routines_) {
    if (s->id == id) s->cancelled = true;
  }
}

void Engine::StopRoutinesOf(const Component* owner) {
  for (auto& s : routines_) {
    if (s->owner == owner) s->cancelled = true;
  }
}

// --- delayed calls -------------------------------------------------------------------------------

void Engine::AddDelayedCall(Component* owner, std::string key, double delay, double repeat, std::function<void()> fn) {
  auto call = std::make_unique<DelayedCall>();
  call->owner = owner;
  call->ownerRef = owner;
  call->key = std::move(key);
  // Scaled time, so a freeze holds the call back too; a negative delay counts as zero.
  call->at = time_.time + std::max(0.0, delay);
  call->repeat = repeat;
  call->fn = std::move(fn);
  delayedCalls_.push_back(std::move(call));
}

// A null key cancels every call of the owner. Entries are only flagged, since this may be called
// from inside a delayed call while the list is being walked.
void Engine::CancelDelayedCalls(const Component* owner, const std::string* key) {
  for (auto& c : delayedCalls_) {
    if (c->owner == owner && (!key || c->key == *key)) c->cancelled = true;
  }
}

bool Engine::HasDelayedCall(const Component* owner, const std::string& key) const {
  for (const auto& c : delayedCalls_) {
    if (c->owner == owner && !c->cancelled && c->key == key) return true;
  }
  return false;
}

void Engine::RunDelayedCalls() {
  // Calls added by the ones that run here wait for the next frame.
  const size_t n = delayedCalls_.size();
  for (size_t i = 0; i < n; ++i) {
    DelayedCall* c = delayedCalls_[i].get();
    if (c->cancelled) continue;
    if (!c->ownerRef) {
      c->cancelled = true;
      continue;
    }
    if (time_.time + kTimeEpsilon < c->at) continue;
    if (c->repeat > 0.0) {
      // Counted from the due time, not from now, so lateness does not add up: due at 1.0 with a
      // rate of 0.3 and run at 1.02, the next is due at 1.3. One frame runs a repeating call at
      // most once, even when it is several periods behind.
      c->at += c->repeat;
    } else {
      // Marked before it runs, so IsInvoking is already false inside the call, and the call may
      // schedule itself again under the same key.
      c->cancelled = true;
    }
    auto fn = c->fn;  // the call may add calls (and grow the list)
    fn();
  }
  delayedCalls_.erase(std::remove_if(delayedCalls_.begin(), delayedCalls_.end(),
                                     [](const std::unique_ptr<DelayedCall>& c) { return c->cancelled; }),
                      delayedCalls_.end());
}

// --- objects -------------------------------------------------------------------------------------

GameObject* Engine::CreateObject(const std::string& name, Scene* scene) {
  if (!scene) scene = scenes_->GetActiveScene();
  if (!scene) scene = scenes_->CreateScene("Untitled");
  auto object = std::make_unique<GameObject>(*this, name);
  GameObject* raw = object.get();
  raw->scene_ = scene;
  scene->AddRoot(std::move(object));
  // The object goes live only once its scene and its place among the roots are set, so whatever
  // this triggers finds it in the scene.
  raw->GoLive();
  return raw;
}

GameObject* Engine::CreateChild(const std::string& name, GameObject* parent) {
  if (!parent) return CreateObject(name);
  auto object = std::make_unique<GameObject>(*this, name);
  GameObject* raw = object.get();
  raw->parent_ = parent;
  raw->scene_ = parent->scene_;
  parent->children_.push_back(std::move(object));
  // Under a parent that is not live yet, the child is not made live here.
  if (parent->live_) raw->GoLive();
  return raw;
}

GameObject* Engine::Instantiate(const Template& t, Vec2 position, float rotation, GameObject* parent) {
  // A prefab name takes precedence over a scene object when the template holds both.
  if (!t.prefab.empty()) return InstantiatePrefab(t.prefab, position, rotation, parent);
  if (GameObject* original = t.sceneObject.get()) return Instantiate(original, position, rotation, parent);
  LogError("ENGINE", Cat("cannot instantiate an empty template", t.text.empty() ? "" : " \"" + t.text + "\""));
  return nullptr;
}

GameObject* Engine::InstantiatePrefab(const std::string& prefab, Vec2 position, float rotation, GameObject* parent) {
  return SceneLoader::InstantiatePrefab(*this, prefab, position, rotation, parent);
}

GameObject* Engine::Instantiate(GameObject* original, Vec2 position, float rotation, GameObject* parent) {
  if (!original) return nullptr;
  if (!original->source()) {
    LogError("ENGINE", Cat("cannot clone ", original->Path(), ": it was not made from data"));
    return nullptr;
  }
  // The clone is built from the original's source data, not from its current state. An original
  // named "Bow" gives "Bow(Clone)".
  return SceneLoader::InstantiateData(*this, *original->source(), original->name() + "(Clone)", position,
                                      rotation, parent);
}

void Engine::Destroy(GameObject* object, float delay) {
  if (!object) return;
  if (delay > 0.0f) {
    // The object is not marked as pending until the delay is over, so an immediate Destroy in the
    // meantime still works.
    timedDestroys_.push_back({Ref<GameObject>(object), time_.time + delay});
    return;
  }
  if (object->destroyPending_) return;
  // The object stays usable for the rest of the frame; the mark keeps a second Destroy from
  // queueing it again.
  object->destroyPending_ = true;
  destroyQueue_.emplace_back(object);
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  component->destroyPending_ = true;
  componentDestroyQueue_.emplace_back(component);
}

void Engine::ProcessDestroyQueue() {
  for (auto& t : timedDestroys_) {
    if (t.object && time_.time + kTimeEpsilon >= t.at) {
      Destroy(t.object.get());
      // Emptied references are swept out just below, together with those whose object died some
      // other way before its time.
      t.object.Reset();
    }
  }
  timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                      [](const TimedDestroy& t) { return !t.object; }),
                       timedDestroys_.end());
  // Destruction callbacks may queue more; loop until quiet.
  for (int round = 0; round < 8 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
    auto components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& ref : components) {
      Component* c = ref.get();
      if (!c) continue;
      GameObject* owner = c->gameObject_;
      if (c->enabledCallbackState_) {
        c->enabledCallbackState_ = false;
        c->OnDisable();
      }
      if (c->awakened_) c->OnDestroy();
      // The callbacks may have destroyed the component, and its owner with it, so the reference is
      // checked before the owner's list is used.
      if (!ref) continue;
      auto& list = owner->components_;
      for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
          // Moved out and erased first, so the destructor runs when the owner's list no longer
          // contains the component.
          auto dying = std::move(*it);
          list.erase(it);
          break;
        }
      }
    }
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : objects) {
      if (GameObject* o = ref.get()) DestroyImmediate(o);
    }
  }
}

// Tears down a whole subtree in passes: every OnDisable comes before the first OnDestroy, and
// memory goes last. References are kept instead of plain pointers because a callback may destroy
// other parts of the tree. Parents come before their children, and the last child first: A with
// children B and C is visited as A, C, B.
void Engine::DestroyImmediate(GameObject* object) {
  if (!object) return;
  Ref<GameObject> ref(object);
  std::vector<Ref<GameObject>> tree;
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyPending_ = true;
    tree.emplace_back(o);
    for (auto& c : o->children_) stack.push_back(c.get());
  }
  for (auto& r : tree) {
    GameObject* o = r.get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      StopRoutinesOf(c);
      if (c->enabledCallbackState_) {
        c->enabledCallbackState_ = false;
        c->OnDisable();
      }
    }
  }
  for (auto& r : tree) {
    GameObject* o = r.get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->awakened_) {
        // Cleared before the call so that a nested destruction does not run OnDestroy a second
        // time.
        c->awakened_ = false;
        c->OnDestroy();
      }
    }
  }
  // A callback may already have destroyed the object.
  if (!ref) return;
  auto owned = object->DetachFromParent();
  owned.reset();
}

// --- lookups -------------------------------------------------------------------------------------

namespace {
// Depth first, each parent before its children. An inactive object hides everything below it. `fn`
// returns true to end the search, and that answer is passed up through all levels.
template <typename Fn>
bool VisitActive(const std::vector<std::unique_ptr<GameObject>>& list, Fn& fn) {
  for (const auto& o : list) {
    if (!o->activeInHierarchy()) continue;
    if (fn(o.get())) return true;
    if (VisitActive(o->children(), fn)) return true;
  }
  return false;
}
// The persistent scene comes last, so a match in a loaded scene wins.
template <typename Fn>
void VisitAllScenes(const SceneManager& sm, Fn fn) {
  for (Scene* s : sm.LoadedScenes()) {
    if (VisitActive(s->roots(), fn)) return;
  }
  VisitActive(sm.persistentScene()->roots(), fn);
}
}  // namespace

GameObject* Engine::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  VisitAllScenes(*scenes_, [&](GameObject* o) {
    if (o->tag() == tag) {
      found = o;
      return true;
    }
    return false;
  });
  return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  VisitAllScenes(*scenes_, [&](GameObject* o) {
    if (o->tag() == tag) out.push_back(o);
    return false;
  });
  return out;
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::vector<Scene*> all = scenes_->LoadedScenes();
    all.push_back(scenes_->persistentScene());
    for (Scene* s : all) {
      // An inactive match does not end the search; the next scene may hold an active object at the
      // same path.
      if (GameObject* o = s->Find(nameOrPath); o && o->activeInHierarchy()) return o;
    }
    return nullptr;
  }
  GameObject* found = nullptr;
  VisitAllScenes(*scenes_, [&](GameObject* o) {
    if (o->name() == nameOrPath) {
      found = o;
      return true;
    }
    return false;
  });
  return found;
}

// --- application ---------------------------------------------------------------------------------

void Engine::SetApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  // Set before the callbacks, so they already see the freeze. Tick has fixed its scale for the
  // frame, so game time stops from the next frame on.
  freeze_.Set(FreezeReason::FocusLost, paused);
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
  }
  // Runs after the callbacks, so the hooks also cover what those have just changed. Resuming does
  // not run them.
  if (paused) RunCommitHooks();
}

// Also run at the end of each frame's destruction and in the destructor after the systems have
// shut down, so a hook must cope with being called when nothing has changed.
void Engine::RunCommitHooks() {
  for (auto& hook : commitHooks_) hook();
}

}  // namespace hs
