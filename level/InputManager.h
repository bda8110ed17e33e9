// Swipe cutting. Every frame the path of each finger (or, without touch, of the held mouse) is
// recorded in world space; every physics step the path drawn since the previous step is tested
// against what the ropes draw, and the links it crosses are cut. Testing the whole path, not
// only the last frame's movement, is what lets a fast swipe cut at any frame rate; a path drawn
// while game time is frozen (pause, a video, a dialog, focus loss) is dropped. The first hit of an
// attempt starts the timed flowers and hides the hint. The first child of this object is the
// marker that follows the finger.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/LayerMask.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"

#include <vector>

namespace hs {

class Camera;

/// One thing a swipe test hit: a rope link whose drawn piece of rope the path crosses, or another
/// collider on the mask's layers.
struct SwipeHit {
  GameObject* object = nullptr;
  Vec2 point;          ///< where the path meets it, world units
  float along = 0.0f;  ///< distance along the tested path from its start, world units
};

class InputManager final : public Component {
 public:
  static void Reflect(TypeBuilder<InputManager>& t);

  /// At most this many hits are examined per test.
  static constexpr int kMaxHits = 3;

  LayerMask mask;           ///< layers the swipe tests (the rope links' layer; scene data)
  Touch t;                  ///< the touch being processed
  Ref<Camera> cam;          ///< the main camera
  Vec2 mousePos;            ///< mouse position (screen) at this step
  Vec2 lastMousePos;        ///< mouse position (screen) at the previous physics step
  Vec2 inputs[2];           ///< the last segment tested: start, end (world)
  Ref<GameObject> inputPos; ///< the marker: first child of this object
  SwipeHit hits[kMaxHits];  ///< the last test's hits, nearest first along the path
  int hitCount = 0;

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  /// Tests the segment `inputs` and cuts.
  void SwipeCollisionDetect();
  /// Tests a path of world points (in the order drawn) and cuts what it crosses, at most
  /// kMaxHits things, nearest first along the path. Any hit marks the first cut and plays the cut
  /// sound once. Returns the number of hits.
  int SwipePathDetect(const std::vector<Vec2>& path);

 private:
  /// The path of one finger (or of the mouse) since the previous physics step.
  struct Stroke {
    int finger = 0;          ///< Touch::fingerId, or kMouse
    std::vector<Vec2> path;  ///< world points, starting with the point tested last
    bool down = true;        ///< false once lifted: tested at the next step, then forgotten
    bool moved = false;      ///< moved since the previous step (shows the marker)
    Vec2 lastScreen;         ///< screen position last recorded: only screen movement draws
  };
  static constexpr int kMouse = -1;

  /// Takes this frame's touches (or mouse) into the strokes; once a frame, whoever asks first
  /// (true for that first call).
  bool Record();
  void RecordTouches();
  void RecordMouse();
  Stroke* OpenStroke(int finger);
  /// Every path so far is done with (tested, or drawn while game time stood still): lifted
  /// fingers are forgotten, the others go on from where they are now.
  void ForgetPaths();
  void TestStrokes();
  void PlaceMarker();
  Vec2 World(Vec2 screen) const;
  void ShowMarker(bool shown);

  std::vector<Stroke> strokes_;
  long long recordedFrame_ = -1;
  bool markerShown_ = false;
  Vec2 lastFrameMouse_;  // mouse position (screen) in the previous frame's snapshot
};

}  // namespace hs
