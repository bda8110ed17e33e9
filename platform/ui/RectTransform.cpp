/*
 * Turns anchors, pivot and size into a local position and a rectangle around the pivot. Layout
 * needs the parent's finished rectangle, so parents must be laid out before their children. It
 * also stores the parent's size and the position it wrote, which later resizing and the next
 * layout depend on.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/Registry.h"

namespace hs {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
}

void RectTransform::Layout(const UiRect& parent) {
  // Someone moved the object since the last layout (a tween, an animation): keep the move.
  if (laidOut_ && !(go().localPosition() == written_)) anchoredPosition += go().localPosition() - written_;
  const Vec2 a0{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
  const Vec2 a1{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
  const Vec2 size = (a1 - a0) + sizeDelta;
  // The pivot picks a point within the anchored span; with both anchors at 0.5 the span is a
  // single point and the size is sizeDelta alone.
  const Vec2 reference{Lerp(a0.x, a1.x, pivot.x), Lerp(a0.y, a1.y, pivot.y)};
  const Vec2 local = reference + anchoredPosition;
  go().SetLocalPosition(local);
  written_ = local;
  laidOut_ = true;
  parentSize_ = {parent.width, parent.height};
  rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Vec2 size) {
  // The span comes from the parent size of the last Layout; before the first one it is zero and
  // sizeDelta takes the full size. The rectangle changes at once, but the object's position waits
  // for the next Layout.
  const Vec2 span{parentSize_.x * (anchorMax.x - anchorMin.x), parentSize_.y * (anchorMax.y - anchorMin.y)};
  sizeDelta = size - span;
  rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::GetWorldCorners(Vec2 out[4]) const {
  const UiRect& r = rect_;
  out[0] = go().TransformPoint({r.x, r.y});
  out[1] = go().TransformPoint({r.x, r.y + r.height});
  out[2] = go().TransformPoint({r.x + r.width, r.y + r.height});
  out[3] = go().TransformPoint({r.x + r.width, r.y});
}

Vec2 RectTransform::WorldCenter() const { return go().TransformPoint(rect_.center()); }

void RectTransform::Stretch() {
  anchorMin = {0.0f, 0.0f};
  anchorMax = {1.0f, 1.0f};
  sizeDelta = {};
  anchoredPosition = {};
}

}  // namespace hs
