// The controller of one level (it also sits in the menu content scenes). It sets the weather,
// hides a super flower collected before, places the far background, opens the shutter, and turns
// the first outcome — the blobs meeting, a pop, or a blob leaving the level — into the win menu a
// second later or a restart. Opened on its own (no game manager), it restarts the scene itself on a
// loss and on R.
#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace hs {

class Camera;

/// A rectangle in world units; a blob whose central body leaves it is lost.
struct LevelBounds {
  Vec2 min;
  Vec2 max;
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class Universe final : public Component {
 public:
  static void Reflect(TypeBuilder<Universe>& t);

  static Ref<Universe> instance;

  bool isWin = false;               ///< set by the Boy when the blobs connect
  bool isLose = false;              ///< set by the burst of a popped blob
  int countOfStars = 0;             ///< flowers collected in this attempt
  bool isWind = false;              ///< scene data
  float powerOfWind = 0.0f;         ///< sideways gravity in a wind level (scene data)
  bool isSuperStarOnScene = false;  ///< an uncollected super flower is present
  bool superStarCollected = false;
  bool isRain = false;              ///< scene data
  Ref<Camera> cam;
  bool isCutedFirstTime = false;    ///< the player's swipe has hit something
  double firstCutTime = -1.0;       ///< game time of the first cut; -1 before it
  double winTime = -1.0;            ///< game time the win was flagged; -1 before it
  bool isCheking = false;           ///< an outcome was acted upon
  std::string loseReason;           ///< why `isLose` was set: "popped" or "out_of_bounds"
  /// The level's bounds (scene data); both left at (0, 0) means the camera's first view, widened
  /// by `boundsMargin` at the sides and the bottom and open at the top (what is thrown up falls back).
  Vec2 boundsMin;
  Vec2 boundsMax;
  float boundsMargin = 1.0f;        ///< world units added to the camera's view (scene data)

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void CheckWin();
  void Win();
  void Lose();
  void Restart();
  void CutedFirstTime();
  void Autorate();

  /// No game manager: the level runs on its own.
  bool standAlone() const;

  /// Raises the loss flag once, with its reason and the blob it concerns (the first one stays).
  void FlagLose(const std::string& reason, const std::string& blob = {});
  /// The bounds blobs must stay in: the scene's, else the camera's view as sized on the first frame.
  LevelBounds Bounds() const;
  /// The bounds a camera of half height `orthographicSize` and width/height `aspect`, centred on
  /// `centre`, gives with `margin`: the view widened at the sides and the bottom, open at the top.
  static LevelBounds ViewBounds(Vec2 centre, float orthographicSize, float aspect, float margin);

 private:
  Routine RemoveShutter();
  void CheckBounds();
  bool HasSceneBounds() const;
  LevelBounds CameraBounds() const;  // the camera's view now, with the margin
  void FollowGlide();

  std::string loseBlob_;
  bool gliding_ = false;  // the camera follows the hearts; where it started from
  Vec2 glideFrom_;
  float glideFromSize_ = 0.0f;
  bool haveViewBounds_ = false;  // the camera's view is taken once, when play starts
  LevelBounds viewBounds_;
};

}  // namespace hs
