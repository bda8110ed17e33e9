#include "platform/render/RenderDevice.h"

namespace hs {

SDL_Color ToSdlColor(Color c) {
  const auto to8 = [](float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); };
  return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

RenderDevice::RenderDevice(SDL_Renderer* renderer, std::string artDir)
    : renderer_(renderer), art_(std::move(artDir), renderer) {}

void RenderDevice::DrawQuad(SDL_Texture* texture, const Vec2 corners[4], Color color, const float uv[4]) {
  if (!renderer_ || color.a <= 0.0f) return;
  static const float kFull[4] = {0, 0, 1, 1};
  if (!uv) uv = kFull;
  const SDL_Color c = ToSdlColor(color);
  // Texture y runs down: the bottom corners take the texture's lower edge (uv[3]).
  const SDL_Vertex v[4] = {
      {{corners[0].x, corners[0].y}, c, {uv[0], uv[3]}},
      {{corners[1].x, corners[1].y}, c, {uv[2], uv[3]}},
      {{corners[2].x, corners[2].y}, c, {uv[2], uv[1]}},
      {{corners[3].x, corners[3].y}, c, {uv[0], uv[1]}},
  };
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  // Untextured geometry blends by the draw blend mode, which a FillRect may have switched off.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, texture, v, 4, kIndices, 6);
  ++drawCalls_;
}

void RenderDevice::DrawTriangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                                 const std::vector<int>& indices) {
  if (!renderer_ || vertices.empty() || indices.empty()) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
  ++drawCalls_;
}

void RenderDevice::FillRect(float x, float y, float w, float h, Color color) {
  if (!renderer_) return;
  const SDL_Color c = ToSdlColor(color);
  SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  const SDL_FRect r{x, y, w, h};
  SDL_RenderFillRectF(renderer_, &r);
  ++drawCalls_;
}

}  // namespace hs
