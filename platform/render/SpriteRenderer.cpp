/*
 * Draws a sprite as a textured quad: its size gives four local corners, the device places them
 * where the object is seen this frame, and DrawSpriteQuad turns them into pixels, skips what is
 * out of view or too small and submits the rest. WorldCorners builds the same box from the
 * object's own transform, so it can differ from the drawn quad while a body moves.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/engine/Registry.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"

#include <SDL.h>

#include <algorithm>

namespace hs {

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
  t.Inherit<Renderer>();
  t.Field("sprite", &SpriteRenderer::sprite);
  t.Field("size", &SpriteRenderer::size);
  t.Field("color", &SpriteRenderer::color);
  t.Field("flipX", &SpriteRenderer::flipX);
  t.Field("flipY", &SpriteRenderer::flipY);
}

Vec2 SpriteRenderer::DrawnSize() const {
  // One nonzero side is enough to use size as given: (2, 0) stays (2, 0), and DrawSpriteQuad then
  // draws nothing.
  if (size.x != 0.0f || size.y != 0.0f) return size;
  if (sprite.empty()) return {};
  return ArtSizes::WorldSize(sprite);
}

void SpriteRenderer::WorldCorners(Vec2 out[4]) const {
  const Vec2 h = DrawnSize() * 0.5f;
  const Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  for (int i = 0; i < 4; ++i) out[i] = go().TransformPoint(local[i]);
}

void DrawSpriteQuad(RenderDevice& device, const CameraView& view, const std::string& sprite,
                    const Vec2 world[4], Color color, bool flipX, bool flipY) {
  Vec2 px[4];
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (int i = 0; i < 4; ++i) {
    px[i] = view.WorldToPixel(world[i]);
    lo = {std::min(lo.x, px[i].x), std::min(lo.y, px[i].y)};
    hi = {std::max(hi.x, px[i].x), std::max(hi.y, px[i].y)};
  }
  if (!view.Overlaps(lo, hi)) return;
  // Lengths of the bottom and left edges, not of the bounding box, so a turned sprite asks for a
  // texture of its own size.
  const float w = Vec2::Distance(px[0], px[1]);
  const float h = Vec2::Distance(px[0], px[3]);
  if (w < 0.01f || h < 0.01f) return;
  SDL_Texture* texture = device.art().Texture(sprite, w, h);
  // A flip swaps the two ends of its axis: flipX alone gives {1, 0, 0, 1}.
  const float uv[4] = {flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f, flipX ? 0.0f : 1.0f, flipY ? 0.0f : 1.0f};
  device.DrawQuad(texture, px, color, uv);
}

void SpriteRenderer::Draw(RenderDevice& device, const CameraView& view) {
  if (sprite.empty()) return;
  // Where the sprite is seen this frame: part of the way between physics steps when it moves
  // with a body.
  const Vec2 h = DrawnSize() * 0.5f;
  const Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  Vec2 corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = device.DrawnPoint(go(), local[i]);
  DrawSpriteQuad(device, view, sprite, corners, color * material.color, flipX, flipY);
}

}  // namespace hs
