// The shared far background (in the main scene), moved per level and per screen, and following
// the level camera's glide after a win at a distance (see Follow).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

#include <string>
#include <vector>

namespace hs {

class Camera;

class Background final : public Component {
 public:
  static void Reflect(TypeBuilder<Background>& t);
  static Ref<Background> instance;

  Ref<Camera> cam;     ///< the background camera on the same object
  Ref<GameObject> bg;  ///< the far background picture (scene data)
  /// Half the size of each picture, world units (scene data); (0, 0): the camera never follows.
  Vec2 extent;

  void Awake() override;
  /// The picture behind the levels of each world, world 1 first (scene data); the level pictures
  /// ("Level1" … under bg) show the current world's.
  std::vector<std::string> worldPictures;

  /// 0: menus and map (x 0); -1: the tree (x -700); a level n: x -700 - 30 n. Ends a Follow.
  static void Set(int stage);
  /// Gives every level picture the picture of world `stage` (1-based); nothing for a world
  /// without one.
  static void ShowWorld(int stage);
  /// Moves the background camera `offset` away from where it stood when following began and
  /// scales its size by `zoom`, as far as the picture reaches: its edge never shows.
  static void Follow(Vec2 offset, float zoom);
  /// Puts the background camera back where following began.
  static void Rest();
  /// `offset` cut to what a view of half size `halfView` may move inside a picture of half size
  /// `extent` centred where the view started.
  static Vec2 Reach(Vec2 offset, Vec2 extent, Vec2 halfView);

 private:
  bool following_ = false;
  Vec2 homePosition_;
  float homeSize_ = 0.0f;
};

}  // namespace hs
