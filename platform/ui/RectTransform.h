// The layout of an interface element inside its parent's rectangle: anchors (shares of the
// parent's size), a pivot (a share of its own size), the size added to the anchored span, and
// the pivot's offset from the anchors. The interface system lays every canvas out before input
// and drawing and writes the result into the object's local position, so moving the object
// (a tween of its x, say) moves the element: the move is taken into anchoredPosition.
#pragma once

#include "platform/engine/Component.h"

namespace hs {

/// An axis-aligned rectangle in an element's local units, pivot at the origin.
struct UiRect {
  float x = 0.0f;  ///< left edge
  float y = 0.0f;  ///< bottom edge
  float width = 0.0f;
  float height = 0.0f;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100.0f, 100.0f};
  Vec2 anchoredPosition;

  static void Reflect(TypeBuilder<RectTransform>& t);

  /// The element's rectangle from the last layout, in its own units around the pivot.
  const UiRect& rect() const { return rect_; }
  /// Lays this element out in the parent's rectangle (in the parent's units around its pivot)
  /// and places the object.
  void Layout(const UiRect& parentRect);
  /// Makes the element this size with its current anchors.
  void SetSizeWithCurrentAnchors(Vec2 size);
  /// World corners of the rectangle: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec2 out[4]) const;
  /// World position of the rectangle's centre.
  Vec2 WorldCenter() const;

  /// Sets the rectangle from outside (a canvas root covers the screen whatever its fields say).
  void Drive(const UiRect& r) {
    rect_ = r;
    sizeDelta = {r.width, r.height};
  }

  /// Stretches over the whole parent (anchors 0..1, no size added).
  void Stretch();

 private:
  UiRect rect_;
  Vec2 parentSize_;
  Vec2 written_;  // local position the last layout wrote
  bool laidOut_ = false;
};

}  // namespace hs
