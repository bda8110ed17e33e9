// Art for the renderer: SVG files rasterised through SDL2_image at the pixel size a picture needs
// (kept per size, so a sprite drawn at one size is rasterised once), and PNG files as they are.
// Missing or unreadable art is drawn as a magenta checker and named in one log line.
#pragma once

#include "platform/engine/Math.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace hs {

/// What is known of one art file without drawing it.
struct ArtInfo {
  bool ok = false;  ///< the file exists and has a usable size
  bool svg = false;
  Vec2 pixelSize;     ///< view-box size (SVG) or pixel size (PNG)
  std::string bytes;  ///< the SVG text, kept for rasterising at new sizes
};

/// Art units: 100 view-box units are one world unit (see docs/art.md).
inline constexpr float kArtUnitsPerWorldUnit = 100.0f;

/// True for a path inside the art folder: relative, no "..", no backslashes, an .svg or .png name.
bool IsSafeArtPath(const std::string& path);

class ArtCache final {
 public:
  /// `artDir` is data/art; `renderer` may be null (nothing is drawn, sizes still answer).
  ArtCache(std::string artDir, SDL_Renderer* renderer);
  ~ArtCache();
  ArtCache(const ArtCache&) = delete;
  ArtCache& operator=(const ArtCache&) = delete;
  /// The renderer for a cache made without one; nothing has been drawn, so nothing is stale.
  void AttachRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }

  /// Size and kind of an art file ("level/flower.svg"); logs once when it cannot be used.
  const ArtInfo& Info(const std::string& path);
  /// The art's own size in world units (view box / 100); (1, 1) for unusable art.
  Vec2 WorldSize(const std::string& path);

  /// A texture of the art for drawing about `pixelWidth` × `pixelHeight` pixels (SVG is rasterised
  /// at a size a little above that and reused for nearby sizes). The placeholder for bad art.
  SDL_Texture* Texture(const std::string& path, float pixelWidth, float pixelHeight);
  /// The magenta checker drawn for missing art.
  SDL_Texture* Placeholder();
  /// A soft white dot (particles without a sprite).
  SDL_Texture* SoftDot();
  /// True when `path` resolves to the placeholder.
  bool IsPlaceholder(const std::string& path) { return !Info(path).ok; }

  /// Textures made by others (rendered text) under a key of theirs; the cache owns them and drops
  /// those unused for a few seconds of frames. nullptr when nothing is stored under the key.
  SDL_Texture* Keyed(const std::string& key);
  void PutKeyed(const std::string& key, SDL_Texture* texture);

  /// End of a frame: drops the least recently used rasterisations while over the memory budget.
  void EndFrame();
  void SetBudgetBytes(size_t bytes) { budget_ = bytes; }
  /// Large SVG pictures are rasterised in horizontal bands on up to `threads` threads at once
  /// (the window turns this on; 1, the default, rasterises on the calling thread alone).
  void SetRasterThreads(int threads) { rasterThreads_ = threads < 1 ? 1 : threads; }
  size_t bytesInUse() const { return bytes_; }
  size_t textureCount() const { return textures_.size(); }
  /// How many times SVG art was rasterised (tests check that sizes are reused).
  long long rasterisations() const { return rasterisations_; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    size_t bytes = 0;
    long long lastUsed = 0;
  };
  SDL_Texture* Rasterise(const std::string& path, const ArtInfo& info, int step);
  SDL_Texture* LoadPng(const std::string& path);
  SDL_Texture* FromRuntimePicture(const std::string& path);

  std::string artDir_;
  SDL_Renderer* renderer_;
  std::unordered_map<std::string, ArtInfo> info_;
  std::unordered_map<std::string, ArtInfo> runtimeInfo_;
  std::map<std::pair<std::string, int>, Entry> textures_;
  std::unordered_map<std::string, Entry> keyed_;
  SDL_Texture* placeholder_ = nullptr;
  SDL_Texture* softDot_ = nullptr;
  size_t bytes_ = 0;
  size_t budget_ = 192u * 1024u * 1024u;
  long long frame_ = 0;
  long long rasterisations_ = 0;
  long long runtimeReleasesSeen_ = 0;
  int rasterThreads_ = 1;
};

/// `svg` rasterised to `width` × `height` pixels in `bands` horizontal bands, each on a thread of
/// its own, put together into one RGBA surface (the caller frees it); the picture is the one one
/// rasterisation at that size gives, to a level of rounding. nullptr when the SVG has no
/// view box or a band fails.
SDL_Surface* RasteriseSvgInBands(const std::string& svg, int width, int height, int bands);

}  // namespace hs
