// The full-screen curtain behind which every scene change happens. A caller closes it with a
// callback; the callback runs once the curtain is fully closed and swaps screens while nothing
// can be seen; whatever comes next opens it again.
//
// Animation contract: the curtain's animator has the states "show" (closing the screen) and
// "hide" (opening it); the last frame of "show" calls AfterShow, the last frame of "hide" calls
// AfterHide. A curtain without a usable animator finishes each state on the next frame, so
// missing animation data never leaves the player behind a closed curtain.
//
// States, watched through "shutter" events: open → closing → closed → opening → open.
#pragma once

#include "platform/engine/Component.h"

#include <functional>

namespace hs {

class Animator;
class CanvasGroup;

class Shutter final : public Component {
 public:
  /// A callback without arguments, usually bound to a component and one of its operations; a
  /// bound callback whose component is gone by the time it runs does nothing.
  class Delegate {
   public:
    Delegate() = default;
    /// Any callable (tests, code that owns its captures).
    Delegate(std::function<void()> fn) : fn_(std::move(fn)) {}  // NOLINT: converts like a function
    /// Binds `method` of `target`.
    template <typename T>
    static Delegate Bind(T* target, void (T::*method)()) {
      Delegate d;
      d.target_ = target;
      d.bound_ = true;
      d.fn_ = [target, method] { (target->*method)(); };
      return d;
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()() const;

   private:
    std::function<void()> fn_;
    Ref<Component> target_;
    bool bound_ = false;
  };

  enum class State { Open, Closing, Closed, Opening };

  static void Reflect(TypeBuilder<Shutter>& t);

  /// Runs once when the curtain is fully closed.
  Delegate afterShowComplete;
  /// Runs once when the curtain is fully open.
  Delegate afterHideComplete;
  /// Open the curtain again right after the close callback.
  bool autoHide = false;
  /// The delay given to the last Show; kept for callers, it changes nothing.
  float delayAfterShow = 0.0f;
  /// The curtain's own animator, looked up when created.
  Ref<Animator> ani;

  void Awake() override;

  /// Closes the curtain; `after` runs when it is closed. A second Show while closing replaces
  /// the stored close callback; a stored open callback stays.
  void Show(Delegate after, float delay);
  /// Closes the curtain, runs `after`, and opens it again.
  void AutoShow(Delegate after);
  /// Opens the curtain; `after` (may be empty) runs when it is open.
  void Hide(Delegate after);
  /// End of "show": runs and clears the close callback, then reopens if AutoShow asked for it.
  void AfterShow();
  /// End of "hide": runs and clears the open callback.
  void AfterHide();

  State state() const { return state_; }

 private:
  Ref<CanvasGroup> group_;  // lets pointers through while the curtain is open or opening
  void Play(const char* stateName);
  void SetState(State s);
  Routine FinishWithoutAnimation(bool closing, unsigned long long ticket);

  State state_ = State::Open;
  unsigned long long ticket_ = 0;  // identifies the latest request, so a stale finish is ignored
};

}  // namespace hs
