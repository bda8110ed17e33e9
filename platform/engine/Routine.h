// Routines: C++20 coroutines owned by a component and resumed by the engine at the frame's
// defined points. A routine awaits one of the waits below, or another Routine (which then runs
// nested and resumes its caller when it finishes):
//
// GCC 12 destroys the temporaries of a co_await expression twice. The awaitables here own
// nothing (a condition wait holds only a ticket; the condition itself stays with the running
// routine in the engine), but a condition lambda that captures an owning object (a shared_ptr, a
// string) must be a named local, not a temporary:
// `auto ready = [op] { return op->isDone(); }; co_await WaitUntil(ready);`
//
//   Routine Flower::Countdown() {
//     while (time > 0) { co_await WaitForFixedUpdate(); time -= Time::fixedDeltaTime(); }
//   }
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace hs {

class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }

  // Awaiting a routine runs it nested inside the caller.
  bool await_ready() const noexcept { return done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept {
    handle_.promise().continuation = caller;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// Identifies a started routine so it can be stopped; 0 is "none".
using RoutineId = unsigned long long;

namespace detail {
enum class WaitKind { NextFrame, ScaledSeconds, RealSeconds, FixedStep, Condition };
/// Records what the running routine waits for; called by the awaitables.
void SetWait(std::coroutine_handle<> leaf, WaitKind kind, double seconds, std::function<bool()> condition);
}  // namespace detail

/// Resumes on the next frame (after Update).
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::SetWait(h, detail::WaitKind::NextFrame, 0, {}); }
  void await_resume() const noexcept {}
};

/// Resumes once `seconds` of scaled game time have passed (never while the time scale is 0).
struct WaitForSeconds {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    detail::SetWait(h, detail::WaitKind::ScaledSeconds, seconds, {});
  }
  void await_resume() const noexcept {}
};

/// Resumes once `seconds` of unscaled time have passed (runs while the game is frozen).
struct WaitForSecondsRealtime {
  double seconds;
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const {
    detail::SetWait(h, detail::WaitKind::RealSeconds, seconds, {});
  }
  void await_resume() const noexcept {}
};

/// Resumes right after the next physics step (and its contact callbacks).
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::SetWait(h, detail::WaitKind::FixedStep, 0, {}); }
  void await_resume() const noexcept {}
};

namespace detail {
/// Hands a condition to the routine that is running and returns its ticket (0: no routine).
/// Each wait has a ticket of its own, so a routine may build several waits before awaiting them.
unsigned long long HoldCondition(std::function<bool()> condition);
/// Evaluates the held condition; true when the ticket holds none (awaited twice).
bool HeldConditionHolds(unsigned long long ticket);
/// Makes the held condition what the suspending routine waits for.
void WaitForHeldCondition(std::coroutine_handle<> leaf, unsigned long long ticket);
/// Forgets the held condition (the wait finished without suspending).
void DropHeldCondition(unsigned long long ticket);
}  // namespace detail

/// The part the two condition waits share: a ticket for a condition the engine holds.
struct ConditionWait {
  bool await_ready() const {
    const bool ready = detail::HeldConditionHolds(ticket);
    if (ready) detail::DropHeldCondition(ticket);
    return ready;
  }
  void await_suspend(std::coroutine_handle<> h) const { detail::WaitForHeldCondition(h, ticket); }
  void await_resume() const noexcept {}

 protected:
  unsigned long long ticket = 0;
};

/// Resumes on the first frame (checked after Update) where the condition holds.
struct WaitUntil : ConditionWait {
  explicit WaitUntil(std::function<bool()> condition) { ticket = detail::HoldCondition(std::move(condition)); }
};

/// Resumes on the first frame where the condition no longer holds.
struct WaitWhile : ConditionWait {
  explicit WaitWhile(std::function<bool()> condition) {
    ticket = detail::HoldCondition([c = std::move(condition)] { return !c(); });
  }
};

}  // namespace hs
