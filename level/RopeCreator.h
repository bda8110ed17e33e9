// A rope, built when the level starts as a chain of small links on hinge joints from the hook to
// the weight and drawn as one polyline through them. A cut link splits it into two pieces
// ("Rope1" on the hook side, "Rope2" on the weight side) that fade out in ten short steps.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Template.h"
#include "platform/render/RenderTypes.h"

#include <vector>

namespace hs {

class LineRenderer;
class Rigidbody2D;
class Weight;

class RopeCreator final : public Component {
 public:
  static void Reflect(TypeBuilder<RopeCreator>& t);

  Ref<Rigidbody2D> hook;        ///< the fixed end; its object also carries a hinge joint (scene data)
  Template linkTemplate;        ///< one link: body, hinge, "Link" collider, Chain (scene data)
  Material rope_material;       ///< material of every polyline of this rope (scene data)
  Ref<Weight> weigth;           ///< the body at the loose end (scene data)
  int links = 0;                ///< links generated
  float rope_width = 0.12f;     ///< polyline width, world units
  Ref<LineRenderer> lr;         ///< the whole rope
  Ref<LineRenderer> lr_1;       ///< the hook-side piece after the cut
  Ref<LineRenderer> lr_2;       ///< the weight-side piece after the cut
  std::vector<Ref<GameObject>> chain;   ///< the hook's object, then the links from the hook
  std::vector<Ref<GameObject>> part_1;  ///< hook-side piece after the cut
  std::vector<Ref<GameObject>> part_2;  ///< weight-side piece after the cut
  bool update = true;           ///< the pieces are redrawn every frame (false after the fade)
  bool cutted = false;          ///< a rope is cut at most once

  void Awake() override;
  void Start() override;
  void Update() override;

  /// Builds the links, their joints and the polyline.
  void GenerateRope();
  /// Splits the rope at `ch` and starts the fade.
  void Cut(GameObject* ch);

  /// The polylines drawn right now, each as the objects whose positions it runs through: the
  /// whole rope (the hook first), or its two pieces while they fade (the hook-side one starts at
  /// the hook); nothing once the pieces are gone. What a swipe can cut is exactly what is drawn.
  struct DrawnPiece {
    const std::vector<Ref<GameObject>>* objects = nullptr;
    bool startsAtHook = false;  ///< the first object is the hook, which no cut can take
  };
  std::vector<DrawnPiece> DrawnPieces() const;

 private:
  Routine Remove();
  LineRenderer* MakeLine(GameObject* owner) const;
  static void Refresh(LineRenderer* line, const std::vector<Ref<GameObject>>& objects);
};

}  // namespace hs
