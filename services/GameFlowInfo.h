// What the services learn of the game flow, which sits above them: the stage and level being
// played. The game manager implements it and registers itself while it exists; without one (a
// scene opened on its own, most tests) `Current()` is null and the widgets act as their
// descriptions say for "no game flow".
#pragma once

namespace hs {

class GameFlowInfo {
 public:
  /// Stage being played or last chosen (1-based).
  virtual int FlowStage() const = 0;
  /// Level within that stage being played or last played (1-based; 0 before any).
  virtual int FlowLevel() const = 0;

  /// The registered game flow, or nullptr.
  static GameFlowInfo* Current() { return current_; }
  /// Registers `flow` (nullptr clears); the registrant clears it before it goes.
  static void Set(GameFlowInfo* flow) { current_ = flow; }

 protected:
  ~GameFlowInfo() = default;

 private:
  static inline GameFlowInfo* current_ = nullptr;
};

}  // namespace hs
