// One half of a pair of teleporters. When the central body of the Boy or the Girl enters it, that
// blob jumps to the partner portal (the object with the same tag). Both halves of a pair tint their
// pair mark alike, by the number in the tag ("PortalPair2"), so that a level with several pairs
// shows which portal leads where.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <string>
#include <vector>

namespace hs {

class Blob;
class SpriteRenderer;

class Portal final : public Component {
 public:
  static void Reflect(TypeBuilder<Portal>& t);

  Ref<GameObject> otherPortal;
  Ref<Blob> blobBoy;
  Ref<Blob> blobGirl;
  /// The ring around the portal that shows its pair's colour (scene data).
  Ref<SpriteRenderer> pairMark;
  /// Ring colours of pairs 1, 2, 3 …, repeated from the first after the last.
  std::vector<Color> pairColours = {{1.0f, 0.85f, 0.29f, 1.0f},
                                    {0.23f, 0.82f, 1.0f, 1.0f},
                                    {0.49f, 1.0f, 0.42f, 1.0f},
                                    {1.0f, 0.37f, 0.64f, 1.0f}};

  /// The pair number in a tag: its decimal digits read as one number, 1 when it has none.
  static int PairNumber(const std::string& tag);

  void Awake() override;
  void OnTriggerEnter2D(Collider2D* other) override;
};

}  // namespace hs
