// Touches, mouse and keys as game code reads them: a snapshot per frame, taken at the start of the
// frame by the input system. Screen positions are game-screen pixels with the origin at the
// bottom-left corner and y growing upward (the way the cameras' screen-to-world conversion
// expects them). A touch is never also reported as a mouse press.
#pragma once

#include "platform/engine/Math.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hs {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;  ///< small, stable while the finger is down; reused afterwards
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;       ///< game-screen pixels, y from the bottom
  Vec2 deltaPosition;  ///< movement since the previous frame, pixels
};

class Input final {
 public:
  // --- reading (game code) ---
  static int touchCount();
  /// The touch at `index` (0 ≤ index < touchCount), in order of first contact; a default touch otherwise.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  /// Whether touches drive the game: true once a real touch has arrived, while a replay plays
  /// (its swipes are touches), or when the input settings say so ("touchSupported"). A desktop
  /// with a touch screen stays on the mouse until the screen is touched.
  static bool touchSupported();
  static Vec2 mousePosition();
  /// Buttons: 0 left, 1 right, 2 middle. Held / went down this frame / went up this frame.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// Where the button last went down, in game-screen pixels: on a frame of GetMouseButtonDown, the
  /// press of that frame, even when the pointer jumped there and moved on within the frame.
  static Vec2 mousePressPosition(int button);
  /// Wheel movement since the previous frame, in notches: y > 0 away from the user, x > 0 right.
  static Vec2 mouseScrollDelta();
  /// Keys by name ("R", "Escape", "F11", "Space", "Return", "Left"); case does not matter.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool anyKeyDown();

  // --- hooks other layers set ---
  /// Window pixels (origin bottom-left) to game-screen pixels; the renderer sets it when it
  /// letterboxes. Identity by default; an empty function restores the identity.
  static void SetScreenMapping(std::function<Vec2(Vec2)> windowToGame);
  static Vec2 WindowToGame(Vec2 windowPixels);
  /// World to game-screen pixels through the main camera; the renderer's camera sets it. Without
  /// it a default camera is assumed: orthographic size 4.8 centred on the origin, over the
  /// configured screen (540 × 960 unless told otherwise).
  static void SetWorldToScreen(std::function<Vec2(Vec2)> worldToScreen);
  static Vec2 WorldToScreen(Vec2 world);
  /// The interface layer's handler for replayed clicks on an object path; true when it clicked.
  static void SetClickHandler(std::function<bool(const std::string& path)> handler);
  static bool Click(const std::string& path, bool* handled);
  /// The game screen's size in pixels (for the default camera).
  static Vec2 screenSize();
  static void SetScreenSize(Vec2 pixels);
  static void SetTouchSupported(bool supported);

  // --- feeding (the input system, replays and tests); positions in game-screen pixels ---
  static void FeedTouchDown(long long finger, Vec2 position);
  static void FeedTouchMove(long long finger, Vec2 position);
  static void FeedTouchUp(long long finger, Vec2 position);
  /// Every finger down is cancelled (focus lost).
  static void CancelTouches();
  static void FeedMouseMove(Vec2 position);
  static void FeedMouseButton(int button, bool down);
  /// Adds wheel notches (y > 0 away from the user); they show in the next snapshot.
  static void FeedMouseWheel(Vec2 notches);
  static void FeedKey(std::string_view name, bool down);
  /// Releases every key and button (focus lost: their releases will never arrive).
  static void ReleaseAll();
  /// Turns the events fed since the last call into this frame's snapshot.
  static void BeginFrame();
  /// Forgets every state and hook (a new engine).
  static void Reset();
};

}  // namespace hs
