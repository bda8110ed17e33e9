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
  /// The far art of each world, entry w - 1 for world w (scene data); a level's picture shows
  /// its world's entry.
  std::vector<std::string> worlds;

  void Awake() override;
  /// 0: menus and map (x 0); -1: the tree (x -700); a level n: x -700 - 30 n. Ends a Follow.
  static void Set(int stage);
  /// Moves the background camera `offset` away from where it stood when following began and
  /// scales its size by `zoom`, as far as the picture reaches: its edge never shows.
  static void Follow(Vec2 offset, float zoom);
  /// Shows world `stage`'s art on the level pictures (the children of `bg` named "Level..."); a
  /// world without an entry keeps what they show.
  static void ShowWorld(int stage);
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
