/*
 * Turns quads, triangle lists and rectangles in picture pixels into SDL calls, or into records
 * while a signature pass is on. In that pass a primitive opens a record with BeginSigned, folds
 * its inputs in with Sign, widens the box with Cover and returns before reaching SDL. RenderSystem
 * compares two such lists entry by entry to find what changed, so every input that affects the
 * picture has to be signed. Outside a pass the primitives draw and count themselves in drawCalls_.
 */
#include "platform/render/RenderDevice.h"

#include <SDL.h>
#include "platform/engine/GameObject.h"
#include "platform/engine/SdlLibrary.h"

#include <algorithm>
#include <cmath>

namespace hs {

// Clamps first, then rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128, and 1 becomes
// 255.5, cut to 255.
SDL_Color ToSdlColor(Color c) {
  const auto to8 = [](float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); };
  return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

RenderDevice::RenderDevice(SDL_Renderer* renderer, std::string artDir)
    : renderer_(renderer), art_(std::move(artDir), renderer) {}

Vec2 RenderDevice::DrawnPoint(const GameObject& object, Vec2 local) const {
  return poses_ ? poses_->DrawnPoint(object, local) : object.TransformPoint(local);
}

float RenderDevice::DrawnRotation(const GameObject& object) const {
  return poses_ ? poses_->DrawnRotation(object) : object.rotation();
}

void RenderDevice::BeginSignature() {
  signing_ = true;
  signed_.clear();
}

std::vector<RenderDevice::SignedDraw> RenderDevice::EndSignature() {
  signing_ = false;
  // The list is moved out, not copied; BeginSignature clears what remains before the next pass.
  return std::move(signed_);
}

// Must come before Sign and Cover, which write to the last record. The kind (1 quad, 2 triangles,
// 3 rectangle) is hashed first, so different primitives start from different values.
void RenderDevice::BeginSigned(int kind) {
  SignedDraw d;
  d.signature = 14695981039346656037ull;  // FNV-1a's offset basis
  // The box starts inside out, so the first Cover sets both corners: Cover(10, 20) makes x0 and x1
  // 10, y0 and y1 20.
  d.x0 = d.y0 = 1e30f;
  d.x1 = d.y1 = -1e30f;
  signed_.push_back(d);
  Sign(&kind, sizeof kind);
}

// Continues the record's FNV-1a hash, so the order of calls matters. Bytes are taken as they lie
// in memory; a type with padding would have to be signed field by field.
void RenderDevice::Sign(const void* bytes, size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  uint64_t h = signed_.back().signature;
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  signed_.back().signature = h;
}

void RenderDevice::Cover(float x, float y) {
  SignedDraw& d = signed_.back();
  d.x0 = std::min(d.x0, x);
  d.y0 = std::min(d.y0, y);
  d.x1 = std::max(d.x1, x);
  d.y1 = std::max(d.y1, y);
}

void RenderDevice::DrawQuad(SDL_Texture* texture, const Vec2 corners[4], Color color, const float uv[4]) {
  // An invisible quad leaves no record either. A sprite that fades out fully thus changes the
  // length of the list, which RenderSystem answers by drawing the whole picture.
  if (!renderer_ || color.a <= 0.0f) return;
  static const float kFull[4] = {0, 0, 1, 1};
  // Filled in before signing, so a null uv and an explicit full one give the same signature.
  if (!uv) uv = kFull;
  if (signing_) {
    BeginSigned(1);
    Sign(&texture, sizeof texture);
    Sign(corners, sizeof(Vec2) * 4);
    Sign(&color, sizeof color);
    Sign(uv, sizeof(float) * 4);
    for (int i = 0; i < 4; ++i) Cover(corners[i].x, corners[i].y);
    return;
  }
  const SDL_Color c = ToSdlColor(color);
  // A textured rectangle (turned or not) goes through the copy call: every renderer filters it,
  // where the software one samples triangles without filtering and turned edges come out jagged.
  const Vec2 ax = corners[1] - corners[0];
  // For an upright quad with bottom-left (0, 10), bottom-right (10, 10) and top-left (0, 0), ax is
  // (10, 0) and ay is (0, -10). Their cross product is -100, so no flip is added below.
  const Vec2 ay = corners[3] - corners[0];
  const float lx = ax.Length(), ly = ay.Length();
  // Takes the copy path only for a true rectangle: sides longer than a thousandth of a pixel, a
  // corner within about 0.06 degrees of square, and the fourth corner within 0.01 pixel of its
  // place.
  if (texture && lx > 1e-3f && ly > 1e-3f && std::fabs(Vec2::Dot(ax, ay)) < 1e-3f * lx * ly &&
      (corners[2] - corners[1] - ay).SqrLength() < 1e-4f) {
    int tw = 0, th = 0;
    Sdl().QueryTexture(texture, nullptr, nullptr, &tw, &th);
    int flip = SDL_FLIP_NONE;
    // SDL needs a source rectangle of positive size, so reversed coordinates are swapped and
    // remembered as a flip. A mirrored quad toggles the vertical flip again, so two mirrorings
    // cancel out.
    float u0 = uv[0], u1 = uv[2], v0 = uv[1], v1 = uv[3];
    if (u0 > u1) {
      std::swap(u0, u1);
      flip |= SDL_FLIP_HORIZONTAL;
    }
    if (v0 > v1) {
      std::swap(v0, v1);
      flip |= SDL_FLIP_VERTICAL;
    }
    // In picture pixels y runs down, so an unmirrored quad turns its "up" clockwise from +x.
    if (Vec2::Cross(ax, ay) > 0.0f) flip ^= SDL_FLIP_VERTICAL;
    const SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                       std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
                       std::max(1, static_cast<int>(std::lround((v1 - v0) * th)))};
    // SDL turns the target about its centre, so the unturned rectangle is laid around the quad's
    // middle. With y down, positive angles run clockwise for both atan2 and SDL: ax of (0, 10)
    // gives 90.
    const Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    const SDL_FRect dst{centre.x - lx * 0.5f, centre.y - ly * 0.5f, lx, ly};
    const double angle = std::atan2(ax.y, ax.x) * kRad2Deg;
    Sdl().SetTextureColorMod(texture, c.r, c.g, c.b);
    Sdl().SetTextureAlphaMod(texture, c.a);
    Sdl().RenderCopyExF(renderer_, texture, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    // The tint is stored in the texture itself, which other draws share, so it is set back to
    // neutral.
    Sdl().SetTextureColorMod(texture, 255, 255, 255);
    Sdl().SetTextureAlphaMod(texture, 255);
    ++drawCalls_;
    return;
  }
  // Texture y runs down: the bottom corners take the texture's lower edge (uv[3]).
  const SDL_Vertex v[4] = {
      {{corners[0].x, corners[0].y}, c, {uv[0], uv[3]}},
      {{corners[1].x, corners[1].y}, c, {uv[2], uv[3]}},
      {{corners[2].x, corners[2].y}, c, {uv[2], uv[1]}},
      {{corners[3].x, corners[3].y}, c, {uv[0], uv[1]}},
  };
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  // Untextured geometry blends by the draw blend mode, which a FillRect may have switched off.
  Sdl().SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  Sdl().RenderGeometry(renderer_, texture, v, 4, kIndices, 6);
  ++drawCalls_;
}

void RenderDevice::DrawTriangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                                 const std::vector<int>& indices) {
  // Skipping empty lists also keeps records without any point, whose box would stay inside out,
  // from being made.
  if (!renderer_ || vertices.empty() || indices.empty()) return;
  if (signing_) {
    BeginSigned(2);
    Sign(&texture, sizeof texture);
    Sign(vertices.data(), vertices.size() * sizeof(SDL_Vertex));
    Sign(indices.data(), indices.size() * sizeof(int));
    for (const SDL_Vertex& v : vertices) Cover(v.position.x, v.position.y);
    return;
  }
  Sdl().SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  Sdl().RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
  ++drawCalls_;
}

void RenderDevice::FillRect(float x, float y, float w, float h, Color color) {
  if (!renderer_) return;
  if (signing_) {
    BeginSigned(3);
    const float box[4] = {x, y, w, h};
    Sign(box, sizeof box);
    Sign(&color, sizeof color);
    Cover(x, y);
    Cover(x + w, y + h);
    return;
  }
  const SDL_Color c = ToSdlColor(color);
  // An opaque fill overwrites without blending. The mode stays set on the renderer, which is why
  // the geometry calls set theirs each time.
  Sdl().SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  Sdl().SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  const SDL_FRect r{x, y, w, h};
  Sdl().RenderFillRectF(renderer_, &r);
  ++drawCalls_;
}

}  // namespace hs
