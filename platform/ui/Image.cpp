/*
 * Draws an interface picture as one quad or as a fan of triangles. DrawGraphic works out the
 * tinted colour, takes the area from DrawnRect, and then cuts that area straight for horizontal
 * and vertical fills or sweeps a pie through EdgePoint for the others. Geometry is built in local
 * units and turned into pixels by LocalToPixel at the end, so the object's rotation and scale need
 * no handling here. Texture coordinates are measured against the whole drawn rectangle, so a
 * partial fill crops the art and does not squeeze it.
 */
#include "platform/ui/Image.h"

#include "platform/engine/Registry.h"
#include "platform/render/ArtCache.h"
#include "platform/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace hs {

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Inherit<Graphic>();
  t.Field("sprite", &Image::sprite);
  t.Field("imageType", &Image::type);  // "type" names the component itself in scene data
  t.Field("fillMethod", &Image::fillMethod);
  t.Field("fillOrigin", &Image::fillOrigin);
  t.Field("fillAmount", &Image::fillAmount);
  t.Field("fillClockwise", &Image::fillClockwise);
  t.Field("preserveAspect", &Image::preserveAspect);
  t.Method("SetFillAmount", &Image::SetFillAmount);
  t.Method("SetNativeSize", &Image::SetNativeSize);
}

void Image::SetNativeSize() {
  if (sprite.empty()) return;
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  rt->SetSizeWithCurrentAnchors(ArtSizes::WorldSize(sprite) * kArtUnitsPerWorldUnit);
}

// Shrinks one side about the centre until the proportions match the art. With art twice as wide as
// high in a 100 x 100 rectangle, want is 2 and have is 1, so the height becomes 50 and the bottom
// edge rises by 25. Empty rectangles and art of no size are returned unchanged, which keeps both
// divisions valid.
UiRect Image::DrawnRect() const {
  UiRect r = rect();
  if (!preserveAspect || sprite.empty() || r.width <= 0.0f || r.height <= 0.0f) return r;
  const Vec2 art = ArtSizes::WorldSize(sprite);
  if (art.x <= 0.0f || art.y <= 0.0f) return r;
  const float want = art.x / art.y;
  const float have = r.width / r.height;
  const Vec2 c = r.center();
  if (have > want) {
    r.width = r.height * want;
  } else {
    r.height = r.width / want;
  }
  r.x = c.x - r.width * 0.5f;
  r.y = c.y - r.height * 0.5f;
  return r;
}

namespace {

// The point where a ray from the centre of a rectangle at `degrees` leaves it, relative to the
// centre.
Vec2 EdgePoint(Vec2 half, float degrees) {
  // The nearer side limits the ray. With half {50, 20} at 45 degrees, tx is about 70.7 and ty
  // about 28.3, so the result is (20, 20) on the top edge. The 1e30 stands in for a side that a
  // ray parallel to it does not reach.
  const float a = degrees * kDeg2Rad;
  const float c = std::cos(a), s = std::sin(a);
  const float tx = std::fabs(c) > 1e-6f ? half.x / std::fabs(c) : 1e30f;
  const float ty = std::fabs(s) > 1e-6f ? half.y / std::fabs(s) : 1e30f;
  const float t = std::min(tx, ty);
  return {c * t, s * t};
}

}  // namespace

void Image::DrawGraphic(RenderDevice& device, const UiSpace& space, float alpha) {
  Color c = color * stateTint();
  c.a *= alpha;
  if (c.a <= 0.0f) return;
  const UiRect r = DrawnRect();
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  // The field is public and reflected, so it can be set without the clamp in SetFillAmount.
  const float amount = Clamp01(fillAmount);
  const bool filled = type == ImageType::Filled;
  if (filled && amount <= 0.0f) return;

  const Vec2 ppu = PixelsPerUnit(space);
  SDL_Texture* texture =
      sprite.empty() ? nullptr : device.art().Texture(sprite, r.width * ppu.x, r.height * ppu.y);
  const SDL_Color sc = ToSdlColor(c);
  const auto vertex = [&](Vec2 local) {
    const Vec2 px = LocalToPixel(space, local);
    const float u = (local.x - r.x) / r.width;
    // Local y points up while v runs down the art, so the top edge gets v = 0.
    const float v = 1.0f - (local.y - r.y) / r.height;
    return SDL_Vertex{{px.x, px.y}, sc, {u, v}};
  };

  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  if (!filled || amount >= 1.0f || fillMethod == FillMethod::Horizontal ||
      fillMethod == FillMethod::Vertical) {
    UiRect part = r;
    if (filled && amount < 1.0f) {
      if (fillMethod == FillMethod::Horizontal) {
        part.width = r.width * amount;
        // The right edge stays put. For x = -50, width 100 and amount 0.25 the part runs from 25
        // to 50.
        if (fillOrigin == 1) part.x = r.x + r.width - part.width;
      } else {
        part.height = r.height * amount;
        if (fillOrigin == 1) part.y = r.y + r.height - part.height;
      }
    }
    if (texture) {
      // A picture on a rectangle (upright or turned): the copy path, which every renderer filters
      // and which costs far less than two triangles in the software renderer.
      const Vec2 corners[4] = {LocalToPixel(space, part.min()), LocalToPixel(space, {part.x + part.width, part.y}),
                               LocalToPixel(space, part.max()), LocalToPixel(space, {part.x, part.y + part.height})};
      // Order is left, top, right, bottom; a quarter filled from the left gives 0, 0, 0.25, 1.
      const float uv[4] = {(part.x - r.x) / r.width, 1.0f - (part.y + part.height - r.y) / r.height,
                           (part.x + part.width - r.x) / r.width, 1.0f - (part.y - r.y) / r.height};
      device.DrawQuad(texture, corners, c, uv);
      return;
    }
    verts = {vertex(part.min()), vertex({part.x + part.width, part.y}), vertex(part.max()),
             vertex({part.x, part.y + part.height})};
    idx = {0, 1, 2, 0, 2, 3};
  } else {
    // A pie from the centre: the start edge, every corner the sweep passes, the end edge.
    static const float kOriginAngle[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const int origin = fillOrigin >= 0 && fillOrigin <= 3 ? fillOrigin : 2;
    const float start = kOriginAngle[origin];
    // Angles grow counter-clockwise because y points up, so a clockwise sweep is negative. A
    // clockwise quarter from the top starts at 90 and ends at 0, the middle of the right side.
    const float sweep = 360.0f * amount * (fillClockwise ? -1.0f : 1.0f);
    const Vec2 centre = r.center();
    const Vec2 half{r.width * 0.5f, r.height * 0.5f};
    std::vector<float> angles{start};
    const float corners[4] = {
        std::atan2(half.y, half.x) * kRad2Deg, 180.0f - std::atan2(half.y, half.x) * kRad2Deg,
        -180.0f + std::atan2(half.y, half.x) * kRad2Deg, -std::atan2(half.y, half.x) * kRad2Deg};
    std::vector<float> passed;
    for (float corner : corners) {
      // Distance from the start to the corner in the sweep's direction, in 0..360.
      float d = fillClockwise ? start - corner : corner - start;
      // fmod keeps the sign of its input, hence the added turn: going clockwise from 90 to the
      // corner at 135 gives -45, which becomes 315.
      d = std::fmod(std::fmod(d, 360.0f) + 360.0f, 360.0f);
      // Corners lying on the start or end edge are left out, as those edges add the same point
      // themselves.
      if (d > 1e-4f && d < std::fabs(sweep) - 1e-4f) passed.push_back(d);
    }
    std::sort(passed.begin(), passed.end());
    for (float d : passed) angles.push_back(start + (fillClockwise ? -d : d));
    angles.push_back(start + sweep);
    verts.push_back(vertex(centre));
    for (float a : angles) verts.push_back(vertex(centre + EdgePoint(half, a)));
    // Vertex 0 is the centre. A clockwise quarter of a square from the top has rim points at 90,
    // 45 and 0 degrees, giving triangles 0 1 2 and 0 2 3.
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
  }
  device.DrawTriangles(texture, verts, idx);
}

}  // namespace hs
