#include "platform/render/SoftSpriteRenderer.h"

#include "platform/engine/Registry.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace hs {

void SoftSpriteRenderer::Reflect(TypeBuilder<SoftSpriteRenderer>& t) {
  t.Inherit<Renderer>();
  t.Field("sprite", &SoftSpriteRenderer::sprite);
  t.Field("size", &SoftSpriteRenderer::size);
  t.Field("color", &SoftSpriteRenderer::color);
  t.Field("ringSource", &SoftSpriteRenderer::ringSource);
  t.Field("meshExtent", &SoftSpriteRenderer::meshExtent);
  t.Field("upright", &SoftSpriteRenderer::upright);
}

namespace {
// The turn of the ring from its rest pose that fits its points best (least squares), radians.
float RingTurn(const std::vector<Vec2>& points, const std::vector<Vec2>& rest, Vec2 centre) {
  float cross = 0.0f, dot = 0.0f;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec2 d = points[i] - centre;
    cross += rest[i].x * d.y - rest[i].y * d.x;
    dot += Vec2::Dot(rest[i], d);
  }
  return (cross == 0.0f && dot == 0.0f) ? 0.0f : std::atan2(cross, dot);
}
}  // namespace

const RingSource* SoftSpriteRenderer::FindRing() const {
  const GameObject* owner = ringSource ? ringSource.get() : gameObject();
  if (!owner) return nullptr;
  for (const auto& c : owner->components()) {
    if (const auto* ring = dynamic_cast<const RingSource*>(c.get())) return ring;
  }
  return nullptr;
}

void SoftSpriteRenderer::Draw(RenderDevice& device, const CameraView& view) {
  if (sprite.empty()) return;
  const Vec2 box = (size.x != 0.0f || size.y != 0.0f) ? size : ArtSizes::WorldSize(sprite);
  const Color tint = color * material.color;
  const RingSource* ring = FindRing();
  const auto& points = ring ? ring->RingPoints() : std::vector<Vec2>{};
  const auto& rest = ring ? ring->RingRestOffsets() : std::vector<Vec2>{};
  if (!ring || points.size() < 3 || rest.size() != points.size()) {
    const Vec2 h = box * 0.5f;
    const Vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    Vec2 world[4];
    for (int i = 0; i < 4; ++i) world[i] = device.DrawnPoint(go(), local[i]);
    DrawSpriteQuad(device, view, sprite, world, tint, false, false);
    return;
  }
  // Each point is drawn where its own part is seen this frame.
  auto drawn = [&](Vec2 world, const GameObject* part) { return part ? device.DrawnPoint(*part, {}) : world; };
  const Vec2 centre = drawn(ring->RingCentre(), ring->RingCentreObject());
  const float ppu = view.pixelsPerUnit();
  SDL_Texture* texture = device.art().Texture(sprite, box.x * ppu, box.y * ppu);
  const SDL_Color c = ToSdlColor(tint);
  const Vec2 half = box * 0.5f;
  const float reach = std::min(half.x, half.y) * meshExtent;
  // Upright art: each rim vertex takes the texel of its rest offset turned with the ring, so the
  // picture's top stays up however the ring has rolled.
  const float turn = upright ? RingTurn(points, rest, centre) : 0.0f;
  const float cosTurn = std::cos(turn), sinTurn = std::sin(turn);

  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  v.reserve(points.size() + 1);
  const Vec2 centrePx = view.WorldToPixel(centre);
  v.push_back({{centrePx.x, centrePx.y}, c, {0.5f, 0.5f}});
  for (size_t i = 0; i < points.size(); ++i) {
    // Each rim vertex pushes out along its own spoke so the mesh reaches `reach` at rest.
    const float restLength = rest[i].Length();
    const float k = restLength > 1e-5f ? reach / restLength : 1.0f;
    const Vec2 world = centre + (drawn(points[i], ring->RingPointObject(i)) - centre) * k;
    const Vec2 px = view.WorldToPixel(world);
    const Vec2 r = rest[i] * k;
    const Vec2 texel{r.x * cosTurn - r.y * sinTurn, r.x * sinTurn + r.y * cosTurn};
    v.push_back({{px.x, px.y}, c, {0.5f + texel.x / box.x, 0.5f - texel.y / box.y}});
  }
  const int n = static_cast<int>(points.size());
  for (int i = 0; i < n; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
  device.DrawTriangles(texture, v, idx);
}

}  // namespace hs
