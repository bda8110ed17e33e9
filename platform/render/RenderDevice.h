// The drawing surface of one frame: an SDL renderer with the art cache, and the few primitives
// every renderer is built from (textured quads and triangle lists in picture pixels). Picture
// pixels have their origin at the top-left and y pointing down; world and screen points have y up.
#pragma once

#include "platform/engine/DrawPoses.h"
#include "platform/engine/Math.h"
#include "platform/render/ArtCache.h"

#include <cstdint>
#include <string>
#include <vector>

// SDL's types by name only: the game's headers reach this one (through the interface's
// graphics), and SDL's header stays with the sources that draw.
struct SDL_Color;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace hs {

/// How one camera maps world units to the picture.
struct CameraView {
  Vec2 centre;                 ///< world point at the middle of the picture
  float orthographicSize = 5;  ///< half the picture height in world units
  int width = 1;               ///< picture size in pixels
  int height = 1;

  float pixelsPerUnit() const { return static_cast<float>(height) / (2.0f * orthographicSize); }
  /// World point to picture pixels (top-left origin, y down).
  Vec2 WorldToPixel(Vec2 world) const {
    const float ppu = pixelsPerUnit();
    return {width * 0.5f + (world.x - centre.x) * ppu, height * 0.5f - (world.y - centre.y) * ppu};
  }
  Vec2 PixelToWorld(Vec2 pixel) const {
    const float ppu = pixelsPerUnit();
    return {centre.x + (pixel.x - width * 0.5f) / ppu, centre.y - (pixel.y - height * 0.5f) / ppu};
  }
  /// Whether a box of picture pixels touches the picture.
  bool Overlaps(Vec2 minPixel, Vec2 maxPixel) const {
    return maxPixel.x >= 0 && maxPixel.y >= 0 && minPixel.x <= width && minPixel.y <= height;
  }
};

SDL_Color ToSdlColor(Color c);

class RenderDevice final {
 public:
  /// `renderer` may be null: every draw is then skipped (the null back end).
  RenderDevice(SDL_Renderer* renderer, std::string artDir);

  /// Gives a device made without a renderer (a headless one, before its first picture) the one
  /// to draw with.
  void AttachRenderer(SDL_Renderer* renderer) {
    renderer_ = renderer;
    art_.AttachRenderer(renderer);
  }

  SDL_Renderer* sdl() const { return renderer_; }
  ArtCache& art() { return art_; }
  bool drawsNothing() const { return renderer_ == nullptr; }

  /// Size of the picture being drawn this frame.
  int width() const { return width_; }
  int height() const { return height_; }
  void SetPictureSize(int w, int h) {
    width_ = w;
    height_ = h;
  }

  /// A texture over four corners in picture pixels, in the order of the texture's bottom-left,
  /// bottom-right, top-right and top-left; `uv` picks a part of the texture (x0, y0, x1, y1 with
  /// y down). A null texture fills the quad with the colour.
  void DrawQuad(SDL_Texture* texture, const Vec2 corners[4], Color color, const float uv[4] = nullptr);
  /// Indexed triangles in picture pixels.
  void DrawTriangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                     const std::vector<int>& indices);
  /// A filled axis-aligned rectangle of picture pixels.
  void FillRect(float x, float y, float w, float h, Color color);

  /// Geometry calls since the counter was reset (benchmarks and tests).
  long long drawCalls() const { return drawCalls_; }

  /// One primitive as a signature pass saw it: what it draws, folded into a number, and the
  /// picture pixels it may touch.
  struct SignedDraw {
    uint64_t signature = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  /// From here to EndSignature the primitives draw nothing: each one records what it would
  /// draw (texture, corners, colours, texture coordinates) and where, so a frame can be
  /// compared with the last one shown without the cost of drawing it.
  void BeginSignature();
  /// What was asked for since BeginSignature, in drawing order; drawing works again.
  std::vector<SignedDraw> EndSignature();
  bool signing() const { return signing_; }

  /// Where objects are seen this frame; the render system sets it while it draws a frame.
  void SetDrawPoses(const DrawPoses* poses) { poses_ = poses; }
  /// Where the point `local` of `object`'s space is drawn (renderers draw through this instead
  /// of moving anything); its true place when nothing is interpolated.
  Vec2 DrawnPoint(const GameObject& object, Vec2 local) const;
  /// The world rotation `object` is drawn at, degrees.
  float DrawnRotation(const GameObject& object) const;

 private:
  SDL_Renderer* renderer_;
  ArtCache art_;
  int width_ = 1;
  int height_ = 1;
  /// Starts the record of one primitive; Sign folds its bytes in, Cover widens its box.
  void BeginSigned(int kind);
  void Sign(const void* bytes, size_t size);
  void Cover(float x, float y);

  long long drawCalls_ = 0;
  const DrawPoses* poses_ = nullptr;
  bool signing_ = false;
  std::vector<SignedDraw> signed_;
};

}  // namespace hs
