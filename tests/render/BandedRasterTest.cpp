// Large SVG pictures are rasterised in bands on several threads: the bands put together must be
// the picture one rasterisation gives (same size, the same pixels to a level of rounding), for
// offset view boxes, boxes of another size than their view box and sizes off the art's aspect.
#include "platform/render/ArtCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace hs {
namespace {

std::string ReadArt(const std::string& path) {
  std::ifstream in(std::string(HS_TEST_FIXTURES) + "/" + path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

SDL_Surface* InOnePiece(const std::string& svg, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

struct BandCase {
  const char* what;
  const char* file;  // a fixture, or shipped art from data/art
  int width, height, bands;
};
void PrintTo(const BandCase& c, std::ostream* os) {
  *os << c.what << ": " << c.file << " " << c.width << "x" << c.height << " in " << c.bands;
}

class BandedRaster : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandedRaster, PutTogetherItIsThePictureOfOneRasterisation) {
  const BandCase c = GetParam();
  const std::string svg = ReadArt(c.file);
  ASSERT_FALSE(svg.empty()) << c.file;
  SDL_Surface* whole = InOnePiece(svg, c.width, c.height);
  SDL_Surface* banded = RasteriseSvgInBands(svg, c.width, c.height, c.bands);
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(banded, nullptr);
  ASSERT_EQ(banded->w, whole->w);
  ASSERT_EQ(banded->h, whole->h);
  ASSERT_EQ(banded->format->format, whole->format->format);
  // nanosvg walks an edge down the picture in fixed point, so an edge that a band starts part way
  // may land a fraction of a pixel aside (more the longer and straighter it is; our art's edges
  // are short pieces of curves): each pixel lies between its neighbours in the one-piece picture,
  // to a level of rounding. A band out of place or at another scale breaks that on whole rows.
  int worst = 0;
  double sum = 0.0;
  const int rowBytes = whole->w * 4;
  for (int y = 0; y < whole->h; ++y) {
    const auto* a = static_cast<const uint8_t*>(whole->pixels) + static_cast<size_t>(y) * whole->pitch;
    const auto* b = static_cast<const uint8_t*>(banded->pixels) + static_cast<size_t>(y) * banded->pitch;
    for (int x = 0; x < rowBytes; ++x) {
      sum += std::abs(a[x] - b[x]);
      // An edge moved by less than a pixel gives a value between its neighbours' in one piece.
      int lo = a[x], hi = a[x];
      if (x >= 4) lo = std::min<int>(lo, a[x - 4]), hi = std::max<int>(hi, a[x - 4]);
      if (x + 4 < rowBytes) lo = std::min<int>(lo, a[x + 4]), hi = std::max<int>(hi, a[x + 4]);
      worst = std::max({worst, lo - b[x], b[x] - hi});
    }
  }
  EXPECT_LE(worst, 8);
  EXPECT_LT(sum / (static_cast<double>(rowBytes) * whole->h), 0.5) << "mean difference a channel";
  SDL_FreeSurface(whole);
  SDL_FreeSurface(banded);
}

constexpr const char* kFixture = "render/data/art/test/bands.svg";
INSTANTIATE_TEST_SUITE_P(Sizes, BandedRaster,
                         ::testing::Values(BandCase{"the box's own size", kFixture, 270, 480, 2},
                                           BandCase{"a step up, odd rows", kFixture, 589, 1047, 3},
                                           BandCase{"wider than the art", kFixture, 700, 960, 4},
                                           BandCase{"taller than the art", kFixture, 300, 900, 5},
                                           BandCase{"more bands than cores", kFixture, 1080, 1920, 7},
                                           BandCase{"the splash and menu background",
                                                    "../data/art/backgrounds/menu.svg", 540, 960, 4},
                                           BandCase{"a level background, offset view box",
                                                    "../data/art/backgrounds/world1.svg", 1080, 1440, 4},
                                           BandCase{"the curtain", "../data/art/ui/shutter.svg", 589, 1047,
                                                    3}));

// What the bands cannot reproduce exactly is left to one rasterisation (the caller's fallback).
TEST(BandedRasterFallback, ArtTheBandsCannotCutIsLeftWhole) {
  const char* kRect = R"(<rect width="40" height="40" fill="red"/></svg>)";
  const std::string cases[] = {
      std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">)") + kRect,
      std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4in" height="4in" viewBox="0 0 40 40">)") +
          kRect,
      std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100%" height="100%" viewBox="0 0 40 40">)") +
          kRect,
      std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="30pt" height="30pt" viewBox="0 0 40 40">)") +
          kRect,
      std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4e1" height="2.5em" viewBox="0 0 40 40">)") +
          kRect,
      "no picture at all",
  };
  for (const std::string& svg : cases) EXPECT_EQ(RasteriseSvgInBands(svg, 400, 400, 4), nullptr) << svg;
  // Pixels named as such are plain numbers.
  SDL_Surface* px = RasteriseSvgInBands(
      std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40px" height="40px" viewBox="0 0 40 40">)") +
          kRect,
      400, 400, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px->w, 400);
  SDL_FreeSurface(px);
}

}  // namespace
}  // namespace hs
