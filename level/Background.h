// The shared far background (in the main scene), moved per level and per screen.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Registry.h"

namespace hs {

class Camera;

class Background final : public Component {
 public:
  static void Reflect(TypeBuilder<Background>& t);
  static Ref<Background> instance;

  Ref<Camera> cam;     ///< the background camera on the same object
  Ref<GameObject> bg;  ///< the far background picture (scene data)

  void Awake() override;
  /// 0: menus and map (x 0); -1: the tree (x -700); a level n: x -700 - 30 n.
  static void Set(int stage);
};

}  // namespace hs
