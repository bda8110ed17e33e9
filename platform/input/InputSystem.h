// The input system (order 100): at the start of every frame it pumps SDL's events when SDL video
// is up (window runs), plays the replay when one was given, and takes the frame's input snapshot
// that Input serves. It also turns window events into quit and application pause and resume.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/input/ReplayPlayer.h"

#include <functional>
#include <memory>
#include <optional>

union SDL_Event;

namespace hs {

class InputSystem final : public EngineSystem {
 public:
  explicit InputSystem(Engine& engine);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  /// Another layer's look at every SDL event this system pumps (the renderer: window changes).
  static void SetEventHook(std::function<void(const SDL_Event&)> hook);

  /// The replay being played, if any.
  const ReplayPlayer* replay() const { return replay_ ? &*replay_ : nullptr; }

  void PollInput(Engine& engine) override;

  /// Handles one SDL event (the pump calls it; tests may too).
  void HandleEvent(Engine& engine, const SDL_Event& event);

 private:
  Vec2 WindowSize(unsigned windowId) const;

  Engine& engine_;
  std::optional<ReplayPlayer> replay_;
};

}  // namespace hs
