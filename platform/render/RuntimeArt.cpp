/*
 * Reads the size of PNG or JPEG bytes, decodes them to packed RGBA and keeps the results under
 * generated paths. DecodePicture peeks at the header first, so an oversized picture is turned down
 * before a decoder is asked for, and then holds the decoded size against that header. Put, Find
 * and Release share one process-wide store that has no lock; DecodePicture does not touch it.
 */
#include "platform/render/RuntimeArt.h"

#include "platform/engine/ProcessState.h"
#include "platform/engine/SdlLibrary.h"
#include "platform/render/ImageLibrary.h"

#include <SDL.h>

#include <cstring>
#include <map>
#include <memory>

namespace hs {

namespace {

constexpr const char* kPrefix = "@runtime/";

struct Store {
  std::map<std::string, DecodedPicture> pictures;
  long long next = 1;
  long long releases = 0;
};

// Made on first use. The registered callback drops the pictures and also sets the numbering back
// to 1 and the release count to 0.
Store& S() {
  static Store store;
  static const bool reset = ResetWhenEnginesEnd([] { S() = Store(); });
  (void)reset;
  return store;
}

// Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would
// overflow a signed int.
uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

std::optional<std::pair<int, int>> PngSize(std::string_view b) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes reach just past the height: signature 8, chunk length 4, chunk type 4, width 4,
  // height 4.
  if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  if (std::memcmp(p + 12, "IHDR", 4) != 0) return std::nullopt;
  const uint32_t w = BigEndian32(p + 16), h = BigEndian32(p + 20);
  if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
  return std::make_pair(static_cast<int>(w), static_cast<int>(h));
}

// Walks the JPEG markers up to the first start-of-frame, which carries the size.
std::optional<std::pair<int, int>> JpegSize(std::string_view b) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  const size_t n = b.size();
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return std::nullopt;
  size_t i = 2;
  while (i + 4 <= n) {
    if (p[i] != 0xFF) return std::nullopt;
    const unsigned char marker = p[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    const size_t length = (size_t{p[i + 2]} << 8) | p[i + 3];
    // The length counts its own two bytes, so a smaller value is malformed.
    if (length < 2) return std::nullopt;
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      if (i + 9 > n || length < 7) return std::nullopt;
      const int h = (p[i + 5] << 8) | p[i + 6];
      const int w = (p[i + 7] << 8) | p[i + 8];
      if (w == 0 || h == 0) return std::nullopt;
      return std::make_pair(w, h);
    }
    // The marker's two bytes are not part of the length: from i = 2 with length 16, the next
    // marker is at 20.
    i += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::pair<int, int>> PeekPictureSize(std::string_view bytes) {
  if (auto s = PngSize(bytes)) return s;
  return JpegSize(bytes);
}

std::optional<DecodedPicture> DecodePicture(std::string_view bytes, long long maxPixels, std::string* why) {
  auto fail = [why](const char* reason) -> std::optional<DecodedPicture> {
    if (why) *why = reason;
    return std::nullopt;
  };
  const auto size = PeekPictureSize(bytes);
  if (!size) return fail("not a PNG or JPEG picture");
  if (static_cast<long long>(size->first) * size->second > maxPixels) return fail("too many pixels");
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return fail("too many bytes");
  const ImageApi* images = Images();
  if (!images) return fail("no picture decoder (SDL_image) could be loaded");
  // Reads the caller's bytes in place without copying them, so they must outlive the load below.
  SDL_RWops* rw = Sdl().RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return fail("out of memory");
  // The 1 makes the loader close rw, on failure too, so no path here frees it.
  SDL_Surface* decoded = images->Load_RW(rw, 1);
  if (!decoded) return fail("the picture could not be decoded");
  // The header may lie about the size; what counts is what the decoder made.
  if (decoded->w != size->first || decoded->h != size->second) {
    Sdl().FreeSurface(decoded);
    return fail("the picture's size does not match its header");
  }
  SDL_Surface* rgba = Sdl().ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  Sdl().FreeSurface(decoded);
  if (!rgba) return fail("the picture could not be converted");
  DecodedPicture out;
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4u);
  Sdl().LockSurface(rgba);
  // Copied row by row because the surface's pitch may be wider than width × 4, while out.rgba has
  // no padding.
  for (int y = 0; y < out.height; ++y) {
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * out.width * 4u,
                static_cast<const unsigned char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(out.width) * 4u);
  }
  Sdl().UnlockSurface(rgba);
  Sdl().FreeSurface(rgba);
  return out;
}

std::string RuntimeArt::Put(DecodedPicture picture) {
  Store& s = S();
  std::string path = kPrefix + std::to_string(s.next++);
  s.pictures.emplace(path, std::move(picture));
  return path;
}

void RuntimeArt::Release(const std::string& path) {
  if (S().pictures.erase(path) > 0) ++S().releases;
}

long long RuntimeArt::releases() { return S().releases; }

// A map keeps its entries in place, so the pointer survives other Put calls and dies with this
// picture's Release or the store's reset.
const DecodedPicture* RuntimeArt::Find(const std::string& path) {
  Store& s = S();
  auto it = s.pictures.find(path);
  return it == s.pictures.end() ? nullptr : &it->second;
}

bool RuntimeArt::IsRuntimePath(const std::string& path) { return path.rfind(kPrefix, 0) == 0; }

size_t RuntimeArt::count() { return S().pictures.size(); }

}  // namespace hs
