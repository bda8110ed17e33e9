// Game time. Scaled time drives play (timeScale 0 freezes physics, scaled waits and scaled
// animators); unscaled time drives what must run while the game is frozen (menus, shutters).
#pragma once

namespace hs {

struct TimeState {
  double time = 0.0;               ///< scaled seconds since start
  double unscaledTime = 0.0;       ///< unscaled seconds since start
  double fixedTime = 0.0;          ///< scaled time of the last physics step
  float deltaTime = 0.0f;          ///< scaled frame time (fixedDeltaTime inside FixedUpdate)
  float unscaledDeltaTime = 0.0f;  ///< frame time, capped at maximumDeltaTime
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  long long frameCount = 0;
  bool inFixedStep = false;
  double accumulator = 0.0;        ///< scaled time not yet consumed by physics steps
};

/// Static access to the current engine's clock, for component code.
class Time final {
 public:
  static double time();
  static double unscaledTime();
  static double fixedTime();
  /// Scaled frame time; inside FixedUpdate, the fixed step.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float timeScale();
  /// Sets the normal time scale (see GameFreeze): at once, or when the game is next unfrozen.
  static void SetTimeScale(float scale);
  static long long frameCount();
  /// Unscaled seconds since the engine started (the virtual clock in headless runs).
  static double realtimeSinceStartup();
};

}  // namespace hs
