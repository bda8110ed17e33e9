/*
 * Turns a list of points into one triangle mesh and hands it to the device. Draw maps the points
 * to pixels, drops repeats, leaves early when the line is out of view, then lays a row of four
 * vertices across the line at each point and joins neighbouring rows with triangles. Caps are
 * appended after the rows, because the row indices assume that the rows start at vertex 0. Width,
 * colour and texture position all follow the fraction of pixel length covered so far.
 */
#include "platform/render/LineRenderer.h"

#include "platform/engine/Registry.h"
#include "platform/render/RenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace hs {

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
  t.Inherit<Renderer>();
  t.Field("positions", &LineRenderer::positions);
  t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
  t.Field("startWidth", &LineRenderer::startWidth);
  t.Field("endWidth", &LineRenderer::endWidth);
  t.Field("startColor", &LineRenderer::startColor);
  t.Field("endColor", &LineRenderer::endColor);
  t.Field("numCapVertices", &LineRenderer::numCapVertices);
  t.Field("loop", &LineRenderer::loop);
}

// A negative count empties the list.
void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vec2 position) {
  if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = position;
}

Vec2 LineRenderer::GetPosition(int index) const {
  // An index outside the list gives a default Vec2, so a caller cannot tell it from a stored point
  // of that value.
  return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vec2{};
}

namespace {

// Corners sharper than this are cut off instead of mitred to a long spike.
constexpr float kMiterLimit = 2.0f;
constexpr float kFeatherPixels = 1.0f;

// A quarter turn: (1, 0) becomes (0, 1).
Vec2 Perp(Vec2 d) { return {-d.y, d.x}; }

}  // namespace

void LineRenderer::Draw(RenderDevice& device, const CameraView& view) {
  if (positions.size() < 2) return;
  // Points in picture pixels, without repeats (a repeated point has no direction).
  std::vector<Vec2> p;
  p.reserve(positions.size() + 1);
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  // World points are where the game put them; points in the object's space move with it as drawn.
  for (Vec2 q : positions) {
    const Vec2 world = useWorldSpace ? q : device.DrawnPoint(go(), q);
    const Vec2 px = view.WorldToPixel(world);
    if (!p.empty() && (px - p.back()).SqrLength() < 1e-4f) continue;
    p.push_back(px);
    lo = {std::min(lo.x, px.x), std::min(lo.y, px.y)};
    hi = {std::max(hi.x, px.x), std::max(hi.y, px.y)};
  }
  // Closing the loop repeats the first point at the end, unless the list already ends there. Two
  // points cannot enclose anything, so they stay an open line.
  if (loop && p.size() > 2 && (p.front() - p.back()).SqrLength() >= 1e-4f) p.push_back(p.front());
  if (p.size() < 2) return;
  const float ppu = view.pixelsPerUnit();
  const float margin = std::max(startWidth, endWidth) * ppu;
  // The mitre limit of 2 lets a corner reach twice the half width, which is one full width; hence
  // the margin.
  if (!view.Overlaps(lo - Vec2{margin, margin}, hi + Vec2{margin, margin})) return;

  const size_t n = p.size();
  std::vector<float> along(n, 0.0f);
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Vec2::Distance(p[i - 1], p[i]);
  // Keeps the division by the total length defined.
  const float total = std::max(along.back(), 1e-6f);
  const Color tint = material.color;
  const auto widthAt = [&](float f) { return std::max(0.0f, Lerp(startWidth, endWidth, f)) * ppu; };
  const auto colorAt = [&](float f) { return ToSdlColor(Color::Lerp(startColor, endColor, f) * tint); };

  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  v.reserve(n * 4 + 2 * (numCapVertices + 3));
  for (size_t i = 0; i < n; ++i) {
    const float f = along[i] / total;
    const float half = widthAt(f) * 0.5f;
    Vec2 normal;
    float length = half;
    // The first and last rows of a loop sit on the same spot. Both take p[n - 2] and p[1] as
    // neighbours, so they get the same normal and the seam closes.
    const bool closedJoin = loop && (i == 0 || i == n - 1) && n > 2;
    if (i == 0 && !closedJoin) {
      normal = Perp((p[1] - p[0]).Normalized());
    } else if (i == n - 1 && !closedJoin) {
      normal = Perp((p[n - 1] - p[n - 2]).Normalized());
    } else {
      const Vec2 a = closedJoin ? p[n - 2] : p[i - 1];
      const Vec2 b = p[i];
      const Vec2 c = closedJoin ? p[1] : p[i + 1];
      const Vec2 n0 = Perp((b - a).Normalized());
      const Vec2 n1 = Perp((c - b).Normalized());
      normal = (n0 + n1).Normalized();
      if (normal.SqrLength() < 0.5f) normal = n1;  // a full turn back: any side will do
      const float cosHalf = Vec2::Dot(normal, n1);
      // A mitre lengthens by one over the cosine of half the turn. At a right angle that is 1 /
      // 0.707, so a half width of 10 reaches 14.1; from a turn of 120 degrees on, the limit holds
      // it at 20.
      length = half / std::max(cosHalf, 1.0f / kMiterLimit);
    }
    const SDL_Color c = colorAt(f);
    SDL_Color clear = c;
    clear.a = 0;
    // The edge fades out over a pixel centred on it, since triangles are drawn without
    // antialiasing; the line still covers its width.
    const float miter = half > 1e-4f ? length / half : 1.0f;
    // With a half width of 5 on a straight run, colour is full up to 4.5 and gone at 5.5. Below
    // half a pixel both inner points meet on the centre line.
    const float inner = std::max(0.0f, half - kFeatherPixels * 0.5f) * miter;
    const float outer = (half + kFeatherPixels * 0.5f) * miter;
    const Vec2 pts[4] = {p[i] + normal * outer, p[i] + normal * inner, p[i] - normal * inner,
                         p[i] - normal * outer};
    const float vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int k = 0; k < 4; ++k)
      v.push_back({{pts[k].x, pts[k].y}, (k == 0 || k == 3) ? clear : c, {f, vs[k]}});
    if (i > 0) {
      // Rows a and b are four vertices each, giving three quads: fading edge, solid middle, fading
      // edge.
      const int b = static_cast<int>(4 * i), a = b - 4;
      for (int k = 0; k < 3; ++k)
        idx.insert(idx.end(), {a + k, a + k + 1, b + k, a + k + 1, b + k + 1, b + k});
    }
  }
  // Round caps: half discs beyond each end, fanned from the end point.
  if (numCapVertices > 0 && !loop) {
    // Sweeps from one side through outward to the other. One cap vertex means two steps, at 0, 90
    // and 180 degrees, hence two triangles. The rim point of step s has index centreIndex + s + 1.
    const auto cap = [&](Vec2 centre, Vec2 outward, float half, SDL_Color c, float u) {
      const int centreIndex = static_cast<int>(v.size());
      v.push_back({{centre.x, centre.y}, c, {u, 0.5f}});
      const Vec2 side = Perp(outward);
      const int steps = numCapVertices + 1;
      for (int s = 0; s <= steps; ++s) {
        const float a = kPi * static_cast<float>(s) / static_cast<float>(steps);
        const Vec2 q = centre + (side * std::cos(a) + outward * std::sin(a)) * half;
        v.push_back({{q.x, q.y}, c, {u, 0.5f}});
        if (s > 0) idx.insert(idx.end(), {centreIndex, centreIndex + s, centreIndex + s + 1});
      }
    };
    cap(p[0], (p[0] - p[1]).Normalized(), widthAt(0.0f) * 0.5f, colorAt(0.0f), 0.0f);
    cap(p[n - 1], (p[n - 1] - p[n - 2]).Normalized(), widthAt(1.0f) * 0.5f, colorAt(1.0f), 1.0f);
  }
  SDL_Texture* texture = nullptr;
  if (!material.texture.empty()) {
    texture = device.art().Texture(material.texture, total, std::max(widthAt(0.0f), widthAt(1.0f)));
  }
  device.DrawTriangles(texture, v, idx);
}

}  // namespace hs
