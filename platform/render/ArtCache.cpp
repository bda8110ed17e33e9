/*
 * Turns art paths into SDL textures and keeps them until disuse or a byte budget removes them.
 * Info reads an art file once, checks that it can be drawn and remembers the outcome; Texture uses
 * that to choose a size step, then loads or rasterises the picture and stores it under path and
 * step. SVG art gets a texture per step, while PNG files and run-time pictures have one each.
 * Callers can also store finished textures under their own keys. EndFrame advances the frame
 * counter that dates each use and does the evicting, so returned pointers are borrowed.
 */
#include "platform/render/ArtCache.h"

#include "platform/engine/Log.h"
#include "platform/engine/SdlLibrary.h"
#include "platform/render/ImageLibrary.h"
#include "platform/render/RuntimeArt.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <future>
#include <system_error>
#include <regex>
#include <sstream>
#include <vector>

namespace hs {

namespace {

// Rasterisation sizes go up in steps of 2^(1/8) (about 9 %), so a sprite that grows smoothly
// during an animation is rasterised a dozen times, not once a frame.
constexpr float kStepsPerDoubling = 8.0f;
// Limits each side, not the total; Rasterise shrinks both sides together to stay within it.
constexpr int kMaxTexturePixels = 4096;

// Only the tested string is lowered, so the suffix must be given in lower case: "A.SVG" matches
// ".svg".
bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  }
  return true;
}

// A number attribute of the <svg> element ("540", "5.4px"); 0 when absent.
float SvgAttribute(const std::string& tag, const char* name) {
  // The leading whitespace keeps "width" from matching inside "stroke-width". The digits end at
  // the unit, so "5.4px" reads as 5.4.
  const std::regex re(std::string("\\s") + name + "\\s*=\\s*[\"']\\s*([0-9.]+)");
  std::smatch m;
  if (!std::regex_search(tag, m, re)) return 0.0f;
  return std::strtof(m[1].str().c_str(), nullptr);
}

// The view box's width and height, or the width and height attributes.
Vec2 SvgSize(const std::string& text) {
  const size_t open = text.find("<svg");
  if (open == std::string::npos) return {};
  const size_t close = text.find('>', open);
  if (close == std::string::npos) return {};
  // The tag is cut just before its '>'. A view box of "0 0 540 960" then gives 540 x 960, whatever
  // the width and height attributes say.
  const std::string tag = text.substr(open, close - open);
  const std::regex viewBox(
      "viewBox\\s*=\\s*[\"']\\s*([-0-9.]+)[\\s,]+([-0-9.]+)[\\s,]+([0-9.]+)[\\s,]+([0-9.]+)");
  std::smatch m;
  if (std::regex_search(tag, m, viewBox)) {
    return {std::strtof(m[3].str().c_str(), nullptr), std::strtof(m[4].str().c_str(), nullptr)};
  }
  return {SvgAttribute(tag, "width"), SvgAttribute(tag, "height")};
}

// Pictures at least this large are worth splitting over threads (a background, the title).
constexpr long long kBandedPixels = 128 * 1024;

// The stream reads the string's memory without copying it, so it is closed before returning. The
// caller owns the surface; null means that the image library or the drawing failed.
SDL_Surface* RasteriseSvg(const std::string& svg, int width, int height) {
  SDL_RWops* rw = Sdl().RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return nullptr;
  const ImageApi* images = Images();
  SDL_Surface* s = images ? images->LoadSizedSVG_RW(rw, width, height) : nullptr;
  Sdl().RWclose(rw);
  return s;
}

// Nine significant digits keep the band offsets finer than a float could hold them.
std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

/// Turns a surface into a smooth, blended texture and frees the surface (also when it fails).
SDL_Texture* ToTexture(SDL_Renderer* renderer, SDL_Surface* s) {
  SDL_Texture* t = Sdl().CreateTextureFromSurface(renderer, s);
  Sdl().FreeSurface(s);
  if (t) {
    Sdl().SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    Sdl().SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  return t;
}

}  // namespace

// Checks each segment between slashes, so "../a.svg", "a//b.png" and "/a.png" are all rejected, as
// are other extensions.
bool IsSafeArtPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  if (path.find('\0') != std::string::npos) return false;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return EndsWith(path, ".svg") || EndsWith(path, ".png");
}

// Draws horizontal strips of one SVG in parallel and stacks them into a single surface that the
// caller owns. Returns null whenever the header cannot be split or a strip fails, and Rasterise
// then draws the picture whole.
SDL_Surface* RasteriseSvgInBands(const std::string& svg, int width, int height, int bands) {
  const size_t open = svg.find("<svg");
  const size_t close = open == std::string::npos ? open : svg.find('>', open);
  if (close == std::string::npos || width <= 0 || height <= 0) return nullptr;
  std::string tag = svg.substr(open, close - open);
  const std::regex viewBox(
      R"re(\sviewBox\s*=\s*["']\s*([-0-9.eE]+)[\s,]+([-0-9.eE]+)[\s,]+([0-9.eE]+)[\s,]+([0-9.eE]+)\s*["'])re");
  std::smatch m;
  if (!std::regex_search(tag, m, viewBox)) return nullptr;
  const double vx = std::strtod(m[1].str().c_str(), nullptr), vy = std::strtod(m[2].str().c_str(), nullptr);
  const double vw = std::strtod(m[3].str().c_str(), nullptr), vh = std::strtod(m[4].str().c_str(), nullptr);
  // A box in other units than pixels (4in, 100%) is sized by nanosvg's own rules: left whole.
  const std::regex otherUnits(R"re(\s(width|height)\s*=\s*["']\s*[0-9.+-]*\s*(?!px\s*["'])[^\s"'0-9.+-])re");
  if (std::regex_search(tag, otherUnits)) return nullptr;
  const float w0 = SvgAttribute(tag, "width"), h0 = SvgAttribute(tag, "height");
  // A missing width or height falls back to the view box's own.
  const double boxW = w0 > 0.0f ? w0 : vw, boxH = h0 > 0.0f ? h0 : vh;
  if (vw <= 0.0 || vh <= 0.0 || boxW <= 0.0 || boxH <= 0.0) return nullptr;
  // One rasterisation scales the box uniformly to fit width x height, from the top left, into a
  // picture of the box's size at that scale (rounded up); the view box fills the box (the same
  // aspect, as our art has). The same sums in the same precision, then view-box units a pixel:
  const float fit = std::min(static_cast<float>(width) / static_cast<float>(boxW),
                             static_cast<float>(height) / static_cast<float>(boxH));
  // The result can be smaller than asked for: a 100 x 50 box requested at 200 x 200 has a fit of 2
  // and comes out at 200 x 100. If its view box is also 100 wide, perPixel is 0.5.
  width = static_cast<int>(std::ceil(static_cast<float>(boxW) * fit));
  height = static_cast<int>(std::ceil(static_cast<float>(boxH) * fit));
  if (width <= 0 || height <= 0) return nullptr;
  const double perPixel = vw / (boxW * static_cast<double>(fit));
  // The tag without its size: each band gets its own, a strip of the view box as tall as the
  // band, placed at the top left so that no rounding centres it.
  for (const char* name : {"width", "height", "viewBox", "preserveAspectRatio"}) {
    // The old attributes must go because each band appends its own set to this tag.
    tag =
        std::regex_replace(tag, std::regex(std::string("\\s") + name + "\\s*=\\s*(\"[^\"]*\"|'[^']*')"), "");
  }
  // Keeps bands at least 16 rows tall: a height of 100 allows at most 6, and anything below 32
  // stays in one piece.
  bands = std::clamp(bands, 1, std::max(1, height / 16));
  std::vector<std::future<SDL_Surface*>> parts;
  std::vector<int> tops;
  for (int k = 0; k < bands; ++k) {
    // A band's bottom is computed exactly like the next one's top, so no row is lost or drawn
    // twice: 100 rows in 3 bands split at 0, 33, 66 and 100. The wide type keeps the product from
    // overflowing.
    const int top = static_cast<int>(static_cast<long long>(height) * k / bands);
    const int bottom = static_cast<int>(static_cast<long long>(height) * (k + 1) / bands);
    tops.push_back(top);
    // Only the y origin and the height differ between bands. With perPixel 0.5, a band starting at
    // row 33 begins 16.5 view-box units below vy.
    const std::string band = svg.substr(0, open) + tag + " width=\"" + std::to_string(width) +
                             "\" height=\"" + std::to_string(bottom - top) + "\" viewBox=\"" + Number(vx) +
                             " " + Number(vy + top * perPixel) + " " + Number(width * perPixel) + " " +
                             Number((bottom - top) * perPixel) + "\" preserveAspectRatio=\"xMinYMin meet\"" +
                             svg.substr(close);
    const int rows = bottom - top;
    // The text is captured by value because the task outlives this pass of the loop.
    auto work = [band, width, rows] { return RasteriseSvg(band, width, rows); };
    try {
      // Band 0 is deferred, so it runs on the calling thread at the first get() below while the
      // others run on theirs.
      parts.push_back(std::async(k == 0 ? std::launch::deferred : std::launch::async, work));
    } catch (const std::system_error&) {
      parts.push_back(std::async(std::launch::deferred, work));  // no thread to be had: here
    }
  }
  std::vector<SDL_Surface*> done;
  for (auto& f : parts) done.push_back(f.get());
  // The closing height lets tops[k + 1] - tops[k] give the last band's rows too.
  tops.push_back(height);
  SDL_Surface* out = Sdl().CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  bool ok = out != nullptr;
  for (size_t k = 0; k < done.size(); ++k) {
    SDL_Surface* b = done[k];
    // One bad band clears ok for good, but the loop goes on so that every surface is still freed.
    ok = ok && b && b->w == width && b->h == tops[k + 1] - tops[k] &&
         b->format->format == SDL_PIXELFORMAT_RGBA32;
    for (int y = 0; ok && y < b->h; ++y) {
      // Copied row by row because either surface may pad its rows beyond width * 4 bytes.
      std::memcpy(static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(tops[k] + y) * out->pitch,
                  static_cast<const uint8_t*>(b->pixels) + static_cast<size_t>(y) * b->pitch,
                  static_cast<size_t>(width) * 4);
    }
    Sdl().FreeSurface(b);
  }
  if (!ok) {
    Sdl().FreeSurface(out);
    return nullptr;
  }
  return out;
}

ArtCache::ArtCache(std::string artDir, SDL_Renderer* renderer)
    : artDir_(std::move(artDir)), renderer_(renderer) {}

// Must run while the renderer still exists, since SDL destroys a renderer's textures along with
// it.
ArtCache::~ArtCache() {
  for (auto& [key, e] : textures_) Sdl().DestroyTexture(e.texture);
  for (auto& [key, e] : keyed_) Sdl().DestroyTexture(e.texture);
  if (placeholder_) Sdl().DestroyTexture(placeholder_);
  if (softDot_) Sdl().DestroyTexture(softDot_);
}

// Failures are remembered as well: a bad path logs its error once, and a file that appears later
// under that path is not noticed.
const ArtInfo& ArtCache::Info(const std::string& path) {
  if (RuntimeArt::IsRuntimePath(path)) {
    // Run-time pictures come and go; their size is read from the store each time.
    ArtInfo& info = runtimeInfo_[path];
    const DecodedPicture* picture = RuntimeArt::Find(path);
    info.ok = picture != nullptr;
    info.pixelSize = picture ? Vec2{static_cast<float>(picture->width), static_cast<float>(picture->height)} : Vec2{};
    // Erasing the entry keeps the map from collecting vanished pictures; the static empty result
    // is returned in its place.
    if (!picture) runtimeInfo_.erase(path);
    static const ArtInfo kMissing;
    return picture ? info : kMissing;
  }
  auto it = info_.find(path);
  if (it != info_.end()) return it->second;
  ArtInfo info;
  if (!IsSafeArtPath(path)) {
    LogError("RENDER", Cat("art \"", path, "\" is not a path inside data/art; drawing a placeholder"));
    return info_.emplace(path, std::move(info)).first->second;
  }
  std::ifstream in(artDir_ + "/" + path, std::ios::binary);
  if (!in) {
    LogError("RENDER", Cat("art \"", path, "\" not found; drawing a placeholder"));
    return info_.emplace(path, std::move(info)).first->second;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (EndsWith(path, ".svg")) {
    info.svg = true;
    // The source text is kept so that each new size step can be drawn without reading the file
    // again.
    info.bytes = buffer.str();
    info.pixelSize = SvgSize(info.bytes);
    info.ok = info.pixelSize.x > 0.0f && info.pixelSize.y > 0.0f;
    if (info.ok) {
      // nanosvg accepts nearly anything; a file it cannot draw yields no image at all.
      SDL_RWops* rw = Sdl().RWFromConstMem(info.bytes.data(), static_cast<int>(info.bytes.size()));
      const ImageApi* images = Images();
      // A 4 x 4 trial drawing is enough to learn whether there is any image at all.
      SDL_Surface* probe = rw && images ? images->LoadSizedSVG_RW(rw, 4, 4) : nullptr;
      if (rw) Sdl().RWclose(rw);
      if (!probe) info.ok = false;
      Sdl().FreeSurface(probe);
    }
    if (!info.ok) LogError("RENDER", Cat("art \"", path, "\" is not a drawable SVG; drawing a placeholder"));
  } else {
    const std::string bytes = buffer.str();
    SDL_RWops* rw = Sdl().RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    const ImageApi* images = Images();
    SDL_Surface* s = rw && images ? images->LoadPNG_RW(rw) : nullptr;
    if (rw) Sdl().RWclose(rw);
    if (s) {
      info.ok = true;
      info.pixelSize = {static_cast<float>(s->w), static_cast<float>(s->h)};
      Sdl().FreeSurface(s);
    } else {
      LogError("RENDER", Cat("art \"", path, "\" is not a readable PNG; drawing a placeholder"));
    }
  }
  return info_.emplace(path, std::move(info)).first->second;
}

Vec2 ArtCache::WorldSize(const std::string& path) {
  const ArtInfo& info = Info(path);
  // Undrawable art measures one unit square, so its placeholder still has an area to fill.
  if (!info.ok) return {1.0f, 1.0f};
  return info.pixelSize / kArtUnitsPerWorldUnit;
}

// The texture stays the cache's property and may be destroyed in a later EndFrame, so ask again
// each frame. Without a renderer the result is null.
SDL_Texture* ArtCache::Texture(const std::string& path, float pixelWidth, float pixelHeight) {
  if (!renderer_) return nullptr;
  const ArtInfo& info = Info(path);
  if (!info.ok) return Placeholder();
  int step = 0;
  if (info.svg) {
    // One uniform scale that covers both axes; the texture is then stretched to the quad.
    const float scale = std::max(
        {std::fabs(pixelWidth) / info.pixelSize.x, std::fabs(pixelHeight) / info.pixelSize.y, 1e-3f});
    // Rounds up so that the texture is rarely enlarged: a 100-pixel-wide picture shown at 150 has
    // log2(1.5) * 8 = 4.68, hence step 5, and is drawn 155 wide. The small subtraction stops
    // rounding noise on an exact step from reaching the next one. The floor of 0.001 on the scale
    // keeps the logarithm finite at size zero.
    step = static_cast<int>(std::ceil(std::log2(scale) * kStepsPerDoubling - 1e-3f));
  }
  auto key = std::make_pair(path, step);
  auto it = textures_.find(key);
  if (it == textures_.end()) {
    SDL_Texture* t = RuntimeArt::IsRuntimePath(path) ? FromRuntimePicture(path)
                     : info.svg                      ? Rasterise(path, info, step)
                                                     : LoadPng(path);
    // A failure is not stored, so the next request tries again.
    if (!t) return Placeholder();
    int w = 0, h = 0;
    Sdl().QueryTexture(t, nullptr, nullptr, &w, &h);
    // Counts four bytes a pixel; bytes_ must rise and fall with these entries because EndFrame
    // compares it with the budget.
    Entry e{t, static_cast<size_t>(w) * static_cast<size_t>(h) * 4u, frame_};
    bytes_ += e.bytes;
    it = textures_.emplace(key, e).first;
  }
  it->second.lastUsed = frame_;
  return it->second.texture;
}

SDL_Texture* ArtCache::Rasterise(const std::string& path, const ArtInfo& info, int step) {
  const float scale = std::exp2(static_cast<float>(step) / kStepsPerDoubling);
  float w = std::ceil(info.pixelSize.x * scale);
  float h = std::ceil(info.pixelSize.y * scale);
  // Shrinks both sides by one factor: 8000 x 2000 gives 1.953 and becomes 4096 x 1024. Rounding
  // down here keeps the longer side within the limit.
  const float over = std::max(w, h) / kMaxTexturePixels;
  if (over > 1.0f) {
    w = std::floor(w / over);
    h = std::floor(h / over);
  }
  const int pw = std::max(1, static_cast<int>(w)), ph = std::max(1, static_cast<int>(h));
  SDL_Surface* s = nullptr;
  // The threshold is 131072 pixels, which 512 x 256 just reaches.
  if (rasterThreads_ > 1 && static_cast<long long>(pw) * ph >= kBandedPixels) {
    // A first sight of a big picture (a background, the curtain) would hold the frame for tens
    // of milliseconds on one core.
    s = RasteriseSvgInBands(info.bytes, pw, ph, rasterThreads_);
  }
  if (!s) s = RasteriseSvg(info.bytes, pw, ph);
  if (!s) {
    LogError("RENDER", Cat("art \"", path, "\" could not be rasterised: ", Sdl().GetError()));
    return nullptr;
  }
  ++rasterisations_;
  return ToTexture(renderer_, s);
}

SDL_Texture* ArtCache::FromRuntimePicture(const std::string& path) {
  const DecodedPicture* p = RuntimeArt::Find(path);
  if (!p || p->width <= 0 || p->height <= 0) return nullptr;
  // The surface borrows the picture's memory. Creating the texture copies the pixels, and freeing
  // the surface leaves the picture's own buffer alone.
  SDL_Surface* s = Sdl().CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(p->rgba.data()), p->width,
                                                        p->height, 32, p->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  return ToTexture(renderer_, s);
}

SDL_Texture* ArtCache::LoadPng(const std::string& path) {
  const ImageApi* images = Images();
  SDL_Surface* s = images ? images->Load((artDir_ + "/" + path).c_str()) : nullptr;
  if (!s) return nullptr;
  return ToTexture(renderer_, s);
}

SDL_Texture* ArtCache::Placeholder() {
  if (placeholder_ || !renderer_) return placeholder_;
  constexpr int kSize = 8;
  SDL_Surface* s = Sdl().CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto* px = static_cast<uint32_t*>(s->pixels);
  const uint32_t magenta = Sdl().MapRGBA(s->format, 255, 0, 255, 255);
  const uint32_t dark = Sdl().MapRGBA(s->format, 40, 0, 40, 255);
  for (int y = 0; y < kSize; ++y) {
    // The pitch is in bytes, so it is divided by 4 to index whole pixels. Halving x and y makes
    // checks two pixels wide.
    for (int x = 0; x < kSize; ++x) px[y * (s->pitch / 4) + x] = ((x / 2 + y / 2) % 2) ? dark : magenta;
  }
  placeholder_ = Sdl().CreateTextureFromSurface(renderer_, s);
  Sdl().FreeSurface(s);
  if (placeholder_) Sdl().SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
  return placeholder_;
}

SDL_Texture* ArtCache::SoftDot() {
  if (softDot_ || !renderer_) return softDot_;
  constexpr int kSize = 32;
  SDL_Surface* s = Sdl().CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto* px = static_cast<uint32_t*>(s->pixels);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Samples pixel centres in a range of -1 to 1, which keeps the dot symmetric.
      const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f, dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Full strength up to half the radius, then fading to 0 at the edge. At d = 0.75, a is 0.5
      // and the squared alpha comes to 63; the corners lie beyond 1 and are clamped to 0.
      const float a = Clamp01((1.0f - d) * 2.0f);
      px[y * (s->pitch / 4) + x] =
          Sdl().MapRGBA(s->format, 255, 255, 255, static_cast<uint8_t>(a * a * 255.0f));
    }
  }
  softDot_ = ToTexture(renderer_, s);
  return softDot_;
}

// Null tells the caller to make the texture and hand it to PutKeyed. A hit renews its age.
SDL_Texture* ArtCache::Keyed(const std::string& key) {
  auto it = keyed_.find(key);
  if (it == keyed_.end()) return nullptr;
  it->second.lastUsed = frame_;
  return it->second.texture;
}

// Takes ownership and destroys the texture previously held under the key, so the one passed in
// must be a different one. Its size is recorded as 0 because keyed textures leave by age, not by
// budget.
void ArtCache::PutKeyed(const std::string& key, SDL_Texture* texture) {
  auto it = keyed_.find(key);
  if (it != keyed_.end()) Sdl().DestroyTexture(it->second.texture);
  keyed_[key] = Entry{texture, 0, frame_};
}

// Meant to run once a frame, after drawing, because it may destroy textures handed out earlier.
void ArtCache::EndFrame() {
  ++frame_;
  const long long releases = RuntimeArt::releases();
  // The release count is part of the loop condition, so the scan is skipped entirely unless a
  // run-time picture was released since the last call.
  for (auto it = textures_.begin(); releases != runtimeReleasesSeen_ && it != textures_.end();) {
    if (RuntimeArt::IsRuntimePath(it->first.first) && !RuntimeArt::Find(it->first.first)) {
      bytes_ -= it->second.bytes;
      Sdl().DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  runtimeReleasesSeen_ = releases;
  // Texts that changed (a counting label) leave their old pictures behind; two seconds unused
  // is plenty to tell.
  constexpr long long kKeyedFrames = 120;
  for (auto it = keyed_.begin(); it != keyed_.end();) {
    // An entry last used in frame 10 survives while the counter is at 130 and goes at 131.
    if (it->second.lastUsed < frame_ - kKeyedFrames) {
      Sdl().DestroyTexture(it->second.texture);
      it = keyed_.erase(it);
    } else {
      ++it;
    }
  }
  if (bytes_ <= budget_) return;
  std::vector<std::pair<long long, std::pair<std::string, int>>> byAge;
  for (const auto& [key, e] : textures_) {
    // The counter has already advanced, so frame_ - 1 is the frame just finished. Textures used in
    // it are spared, even if that leaves the cache over budget.
    if (e.lastUsed < frame_ - 1) byAge.push_back({e.lastUsed, key});
  }
  // Oldest first, with ties ordered by path and step. The list holds copies of the keys, so
  // erasing map entries below does not disturb it.
  std::sort(byAge.begin(), byAge.end());
  for (const auto& [age, key] : byAge) {
    if (bytes_ <= budget_) break;
    auto it = textures_.find(key);
    bytes_ -= it->second.bytes;
    Sdl().DestroyTexture(it->second.texture);
    textures_.erase(it);
  }
}

}  // namespace hs
